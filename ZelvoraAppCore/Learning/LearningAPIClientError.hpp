#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace zelvora {

// The errors of a learning web client; each client has a type of its own (the template argument
// names the client). The cases carry no message for the user: the stores choose what is shown.
template <class Client>
class LearningAPIClientError : public std::exception {
public:
  enum class Case {
    // The answer's status lies outside 200 to 299.
    httpStatus,
    // The request address cannot be formed.
    invalidURL,
    // The transfer ended with an answer that is not an HTTP response.
    nonHTTPResponse,
  };

  static LearningAPIClientError httpStatus(std::int64_t status) { return LearningAPIClientError(Case::httpStatus, status); }
  static LearningAPIClientError invalidURL() { return LearningAPIClientError(Case::invalidURL, 0); }
  static LearningAPIClientError nonHTTPResponse() { return LearningAPIClientError(Case::nonHTTPResponse, 0); }

  Case errorCase() const { return case_; }
  // httpStatus only; 0 otherwise.
  std::int64_t status() const { return status_; }

  bool isHTTPStatus(std::int64_t status) const { return case_ == Case::httpStatus && status_ == status; }

  // For logs and test output only.
  const char* what() const noexcept override { return description_.c_str(); }

  friend bool operator==(const LearningAPIClientError& lhs, const LearningAPIClientError& rhs) {
    return lhs.case_ == rhs.case_ && lhs.status_ == rhs.status_;
  }

private:
  LearningAPIClientError(Case errorCase, std::int64_t status) : case_(errorCase), status_(status) {
    switch (case_) {
    case Case::httpStatus:
      description_ = "httpStatus(" + std::to_string(status_) + ")";
      break;
    case Case::invalidURL:
      description_ = "invalidURL";
      break;
    case Case::nonHTTPResponse:
      description_ = "nonHTTPResponse";
      break;
    }
  }

  Case case_;
  std::int64_t status_;
  std::string description_;
};

} // namespace zelvora
