/*
 * Turns an error code and an optional detail into the sentence that what() returns. The text is
 * built once, in the constructor, and kept in the object, so the pointer from what() does not
 * refer to a temporary.
 */
#include "Web/HttpError.hpp"

namespace zelvora {

namespace {

std::string describe(HttpError::Code code, const std::string& detail) {
  // Without a detail the sentence gets a full stop, "The request timed out."; with the detail "x"
  // it reads "The request timed out: x" and no stop is added.
  const auto withDetail = [&](std::string text) { return detail.empty() ? text + "." : text + ": " + detail; };
  switch (code) {
  case HttpError::Code::badURL:
    return withDetail("The web address is not valid");
  case HttpError::Code::insecureAddress:
    return withDetail("The web address must use https");
  case HttpError::Code::cannotConnect:
    return withDetail("Could not connect to the server");
  case HttpError::Code::timedOut:
    return withDetail("The request timed out");
  case HttpError::Code::bodyTooLarge:
    return withDetail("The server's answer is too large");
  case HttpError::Code::headersTooLarge:
    return withDetail("The server's answer has a header too large to be read");
  case HttpError::Code::redirectRefused:
    return withDetail("The server redirected to an address that is not allowed");
  case HttpError::Code::tooManyRedirects:
    return withDetail("The server redirected too many times");
  // These two codes share one text; only code() tells them apart.
  case HttpError::Code::badServerResponse:
  case HttpError::Code::nonHTTPResponse:
    return withDetail("The server's answer could not be used");
  case HttpError::Code::transferFailed:
    return withDetail("The transfer failed");
  }
  // Reached only by a value that is none of the enumerators.
  return detail;
}

} // namespace

// Members are initialised in the order they are declared, so code_ and detail_ must stay declared
// before description_, which is built from them.
HttpError::HttpError(Code code, std::string detail)
    : code_(code), detail_(std::move(detail)), description_(describe(code_, detail_)) {}

} // namespace zelvora
