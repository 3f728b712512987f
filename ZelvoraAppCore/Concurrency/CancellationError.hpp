#pragma once

#include <exception>

namespace zelvora {

// What a cancelled task reports: the work it awaited was abandoned.
class CancellationError : public std::exception {
public:
  const char* what() const noexcept override { return "The operation was cancelled."; }
};

} // namespace zelvora
