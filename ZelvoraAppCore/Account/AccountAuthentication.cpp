/*
 * Reads a sign-in answer, with the identity and the sign-in methods nested in it, from JSON key by
 * key.
 */
#include "Account/AccountAuthentication.hpp"

namespace zelvora {

AccountAuthMethods AccountAuthMethods::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountAuthMethods methods;
  methods.hasGoogle = reader.required<bool>("hasGoogle");
  methods.hasPassword = reader.required<bool>("hasPassword");
  return methods;
}

AccountAuthentication AccountAuthentication::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountAuthentication authentication;
  authentication.ok = reader.required<bool>("ok");
  authentication.active = reader.required<AccountIdentity>("active");
  // An empty optional here is distinct from an explicit false, so callers must test for presence
  // before they use the value.
  authentication.needsProfileSetup = reader.optional<bool>("needsProfileSetup");
  authentication.authMethods = reader.optional<AccountAuthMethods>("authMethods");
  return authentication;
}

} // namespace zelvora
