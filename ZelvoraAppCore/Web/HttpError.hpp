#pragma once

#include <exception>
#include <string>

namespace zelvora {

// A transfer of the web clients that did not end with a usable answer. Cancellation is reported
// as CancellationError instead.
class HttpError : public std::exception {
public:
  enum class Code {
    // No address can be formed from the request's URL.
    badURL,
    // Neither https nor plain http to this machine.
    insecureAddress,
    // The server could not be reached.
    cannotConnect,
    // No data arrived for longer than the request's time-out.
    timedOut,
    // The body grew past the session's cap, counted once decoded.
    bodyTooLarge,
    // The header block of an answer is too large (or has too many fields) to be read.
    headersTooLarge,
    // A redirect pointed to an address the address rule refuses, or from https to plain http.
    redirectRefused,
    // More redirects in a row than the session follows (a loop, most likely).
    tooManyRedirects,
    // The answer is not one the client can use (for example a status outside 200 to 299).
    badServerResponse,
    // An answer that is not an HTTP response: no status line with a status from 100 to 599.
    nonHTTPResponse,
    // Any other failure of the transfer; the detail says which.
    transferFailed,
  };

  explicit HttpError(Code code, std::string detail = {});

  Code code() const { return code_; }
  const std::string& detail() const { return detail_; }
  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

  friend bool operator==(const HttpError& lhs, const HttpError& rhs) {
    return lhs.code_ == rhs.code_ && lhs.detail_ == rhs.detail_;
  }

private:
  Code code_;
  std::string detail_;
  std::string description_;
};

} // namespace zelvora
