/*
 * Reads the profile setup answer and compares two such answers.
 */
#include "Account/AccountProfileSetup.hpp"

#include "Account/AccountText.hpp"

namespace zelvora {

AccountProfileSetup AccountProfileSetup::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountProfileSetup setup;
  setup.username = reader.required<std::string>("username");
  setup.email = reader.optional<std::string>("email");
  setup.profileSetupRequired = reader.required<bool>("profileSetupRequired");
  return setup;
}

// The optional email is handed to AccountText::same whole, without a presence test here. A field
// added to the record must be added to this comparison too.
bool operator==(const AccountProfileSetup& lhs, const AccountProfileSetup& rhs) {
  return AccountText::same(lhs.username, rhs.username) && AccountText::same(lhs.email, rhs.email) &&
         lhs.profileSetupRequired == rhs.profileSetupRequired;
}

} // namespace zelvora
