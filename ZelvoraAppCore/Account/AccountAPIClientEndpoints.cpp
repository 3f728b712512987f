// The endpoints of the account client: each chooses a path, a body and the two flags of send()
// and decodes the answer.
#include "Account/AccountAPIClient.hpp"

#include "Account/AccountAPIClientError.hpp"

namespace zelvora {

namespace {

// The password members of the public bootstrap document's "settings"; the rest is ignored.
struct Bootstrap {
  NativeAccountPasswordPolicy settings;

  // Gives requestJSON<Bootstrap> its way to decode: the aggregate is built from one required
  // member, so fetchPasswordPolicy only has to unwrap the result.
  static Bootstrap readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<NativeAccountPasswordPolicy>("settings")};
  }
};

} // namespace

// Not a coroutine: it hands on the task of requestJSON, so the caller awaits that task directly
// and its errors arrive unchanged. The same goes for the other functions here with a plain return.
// Without fields the body stays empty, which makes send() issue a GET.
QCoro::Task<AccountSession> AccountAPIClient::fetchSession() {
  return requestJSON<AccountSession>("/api/me");
}

QCoro::Task<AccountProfile> AccountAPIClient::fetchOwnProfile() {
  return requestJSON<AccountProfile>("/api/me/profile/view");
}

// The texts move into a Fields map that requestJSON takes by value, so the running task holds no
// reference to this function's parameters, which are gone once it returns.
QCoro::Task<AccountAuthentication> AccountAPIClient::signIn(std::string username, std::string password) {
  return requestJSON<AccountAuthentication>(
      "/api/auth/login", Fields{{"username", std::move(username)}, {"password", std::move(password)}});
}

QCoro::Task<AccountEmailCodeRequest> AccountAPIClient::requestEmailCode(std::string email) {
  return requestJSON<AccountEmailCodeRequest>("/api/auth/login/email-code", Fields{{"email", std::move(email)}});
}

QCoro::Task<AccountAuthentication> AccountAPIClient::verifyEmailCode(std::string email, std::string code) {
  return requestJSON<AccountAuthentication>("/api/auth/login/email-code/verify",
                                                        Fields{{"email", std::move(email)}, {"code", std::move(code)}});
}

QCoro::Task<AccountAuthentication> AccountAPIClient::signInGoogle(std::string firebaseIDToken) {
  return requestJSON<AccountAuthentication>("/api/auth/google", Fields{{"idToken", std::move(firebaseIDToken)}});
}

QCoro::Task<void> AccountAPIClient::logout() {
  const QString path = QStringLiteral("/api/auth/logout");
  // The body "{}" already makes this a POST, so postWithoutBody stays false. The last argument is
  // endsSession: swapping the two flags would still compile and send the same request, but would
  // leave the local session in place.
  auto sending = send(path, QByteArray("{}"), false, true);
  co_await std::move(sending);
}

QCoro::Task<AccountSignupEmail> AccountAPIClient::requestSignupCode(std::string email) {
  // Filled only by the catch below, so the code after the try block runs for a cooldown and for
  // nothing else.
  std::optional<AccountAPIClientError> cooldown;
  const QString path = QStringLiteral("/api/auth/signup/email");
  Fields fields;
  // Copied, not moved: the cooldown result further down needs the address again.
  fields["email"] = email;
  try {
    auto requesting = requestJSON<AccountSignupEmail>(path, std::move(fields));
    co_return co_await std::move(requesting);
  } catch (const AccountAPIClientError& error) {
    // Other cases of the error are rethrown as they came, and exceptions of other types never
    // enter this handler.
    if (error.errorCase() != AccountAPIClientError::Case::signupCooldown) throw;
    cooldown = error;
  }
  // Turns the cooldown error into an ordinary result. An error with attempt "a1" and 42 seconds
  // left gives attemptId "a1", resendAfterSeconds 42 and no expiresAt, since the error carries no
  // expiry. The 0 applies only to an error without a wait.
  co_return AccountSignupEmail{.attemptId = cooldown->attemptID(),
                               .message = cooldown->message(),
                               .email = std::move(email),
                               .expiresAt = std::nullopt,
                               .resendAfterSeconds = cooldown->retryAfterSeconds().value_or(0)};
}

QCoro::Task<AccountSignupVerification> AccountAPIClient::verifySignupCode(std::string attemptID, std::string code) {
  return requestJSON<AccountSignupVerification>(
      "/api/auth/signup/verify", Fields{{"attemptId", std::move(attemptID)}, {"code", std::move(code)}});
}

QCoro::Task<AccountAuthentication> AccountAPIClient::completeSignup(std::string attemptID, std::string completionToken,
                                                                    std::string username, std::string password) {
  return requestJSON<AccountAuthentication>("/api/auth/signup/complete",
                                                        Fields{{"attemptId", std::move(attemptID)},
                                                               {"completionToken", std::move(completionToken)},
                                                               {"username", std::move(username)},
                                                               {"password", std::move(password)}});
}

QCoro::Task<AccountAuthentication> AccountAPIClient::setPassword(std::string password) {
  return requestJSON<AccountAuthentication>("/api/auth/password", Fields{{"password", std::move(password)}});
}

QCoro::Task<AccountProfileSetup> AccountAPIClient::fetchProfileSetup() {
  return requestJSON<AccountProfileSetup>("/api/me/profile");
}

QCoro::Task<AccountAuthentication> AccountAPIClient::completeProfile(std::string username, std::string displayName) {
  return requestJSON<AccountAuthentication>(
      "/api/me/profile/complete", Fields{{"username", std::move(username)}, {"displayName", std::move(displayName)}});
}

QCoro::Task<NativeAccountPasswordPolicy> AccountAPIClient::fetchPasswordPolicy() {
  const QString path = QStringLiteral("/api/public/bootstrap");
  // Awaited here instead of handed on, because the caller wants the policy and not the Bootstrap
  // record around it.
  auto requesting = requestJSON<Bootstrap>(path);
  const Bootstrap bootstrap = co_await std::move(requesting);
  co_return bootstrap.settings;
}

QCoro::Task<ExploreSnapshot> AccountAPIClient::fetchExploreSnapshot() {
  return requestJSON<ExploreSnapshot>("/api/explore");
}

} // namespace zelvora
