#pragma once

#include <optional>

#include "Account/AccountSession.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The sign-in methods an account has, as a sign-in answer reports them.
struct AccountAuthMethods {
  bool hasGoogle = false;
  bool hasPassword = false;

  static AccountAuthMethods readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountAuthMethods&, const AccountAuthMethods&) = default;
};

// The answer of a completed sign-in.
struct AccountAuthentication {
  bool ok = false;
  AccountIdentity active;
  std::optional<bool> needsProfileSetup;
  std::optional<AccountAuthMethods> authMethods;

  static AccountAuthentication readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountAuthentication&, const AccountAuthentication&) = default;
};

} // namespace zelvora
