#pragma once

#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The answer to a request for a sign-in code by e-mail.
struct AccountEmailCodeRequest {
  bool ok = false;
  std::string message;

  static AccountEmailCodeRequest readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountEmailCodeRequest& lhs, const AccountEmailCodeRequest& rhs);
};

} // namespace zelvora
