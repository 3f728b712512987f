/*
 * Reads the session answer and the user records inside it. A session may carry up to two
 * identities, and its own profileSetupRequired is read separately from the flag of that name in
 * each identity.
 */
#include "Account/AccountSession.hpp"

#include "Account/AccountText.hpp"

namespace zelvora {

AccountIdentity AccountIdentity::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountIdentity identity;
  identity.username = reader.required<std::string>("username");
  identity.displayName = reader.optional<std::string>("displayName");
  identity.avatarInitial = reader.optional<std::string>("avatarInitial");
  identity.sessionAuthenticated = reader.required<bool>("sessionAuthenticated");
  identity.profileSetupRequired = reader.required<bool>("profileSetupRequired");
  identity.readOnlyProgress = reader.required<bool>("readOnlyProgress");
  return identity;
}

// The defaulted comparisons of AccountSession and AccountAuthentication rest on this operator, so
// a field left out here would be ignored there as well.
bool operator==(const AccountIdentity& lhs, const AccountIdentity& rhs) {
  return AccountText::same(lhs.username, rhs.username) && AccountText::same(lhs.displayName, rhs.displayName) &&
         AccountText::same(lhs.avatarInitial, rhs.avatarInitial) &&
         lhs.sessionAuthenticated == rhs.sessionAuthenticated &&
         lhs.profileSetupRequired == rhs.profileSetupRequired && lhs.readOnlyProgress == rhs.readOnlyProgress;
}

AccountSession AccountSession::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountSession session;
  session.authenticated = reader.required<bool>("authenticated");
  // Both users are read independently of authenticated, so callers must test each optional and not
  // infer its presence from that flag.
  session.user = reader.optional<AccountIdentity>("user");
  session.activeUser = reader.optional<AccountIdentity>("activeUser");
  session.profileSetupRequired = reader.required<bool>("profileSetupRequired");
  return session;
}

} // namespace zelvora
