#pragma once
// The two failure levels of the tree and heap operations: a refusal of the request's data,
// answered as "invalid_request", and a broken invariant, which ends the engine.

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
