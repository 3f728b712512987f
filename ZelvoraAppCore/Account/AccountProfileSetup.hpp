#pragma once

#include <optional>
#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The answer of the profile setup query "/api/me/profile".
struct AccountProfileSetup {
  std::string username;
  std::optional<std::string> email;
  bool profileSetupRequired = false;

  static AccountProfileSetup readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const AccountProfileSetup& lhs, const AccountProfileSetup& rhs);
};

} // namespace zelvora
