#pragma once

#include <exception>
#include <string>

namespace zelvora {

// What a cancelled task reports: the work it awaited was abandoned.
class CancellationError : public std::exception {
public:
  const char* what() const noexcept override { return "The operation was cancelled."; }
};

// True when the error is a cancellation.
inline bool isCancellation(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const CancellationError&) {
    return true;
  } catch (...) {
    return false;
  }
}

// The text a caught error shows the user.
inline std::string errorDescription(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    return "An unknown error occurred.";
  }
}

} // namespace zelvora
