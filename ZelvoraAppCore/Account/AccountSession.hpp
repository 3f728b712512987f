#pragma once

#include <optional>
#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// A user as the account service describes it inside a session or a sign-in answer.
struct AccountIdentity {
  std::string username;
  std::optional<std::string> displayName;
  std::optional<std::string> avatarInitial;
  bool sessionAuthenticated = false;
  bool profileSetupRequired = false;
  bool readOnlyProgress = false;

  static AccountIdentity readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountIdentity& lhs, const AccountIdentity& rhs);
};

// The answer of the session query "/api/me".
struct AccountSession {
  bool authenticated = false;
  std::optional<AccountIdentity> user;
  std::optional<AccountIdentity> activeUser;
  bool profileSetupRequired = false;

  static AccountSession readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountSession& lhs, const AccountSession& rhs) = default;
};

} // namespace zelvora
