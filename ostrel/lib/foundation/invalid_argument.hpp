#pragma once
// A broken precondition inside the engine. Its message begins with the component and
// operation name ("Exact_matrix.power_z: negative exponent"). Bad data never raises this:
// it is reported as a result.

#include <stdexcept>
#include <string>

struct Invalid_argument : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
