#pragma once
// The engine's two failure levels. A refusal of a request or of its data is an
// `Invalid_argument` carrying the message the client sees; the worker answers it with the
// code "invalid_request". A `Failure` is a broken internal invariant: it ends the process.

#include <stdexcept>
#include <string>

namespace Vannic {

struct Invalid_argument : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

struct Failure : std::logic_error {
  using std::logic_error::logic_error;
};

}  // namespace Vannic
