#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "Account/AccountAuthentication.hpp"
#include "Account/AccountProfile.hpp"
#include "Account/AccountProfileSetup.hpp"
#include "Account/AccountSession.hpp"
#include "Account/AccountSignupEmail.hpp"
#include "Account/AccountSignupVerification.hpp"
#include "Account/NativeAccountPasswordPolicy.hpp"
#include "Concurrency/SharedTask.hpp"
#include "Observation/Published.hpp"

namespace zelvora {

class AccountAPIClient;

// The observable account state: the session and profile, four busy flags, the last error text,
// the service's answer to an e-mail code request, the password-setup offer that follows a code
// sign-in, and the password rules. Every account operation runs through the one client.
//
// Sign-in, sign-up, profile-setup, password and logout operations share one busy gate
// (isAuthenticating, isLoggingOut): while either is set they return at once, writing and sending
// nothing. A generation counter, raised by a sign-in, a logout or a changed session, makes the
// results of session and profile fetches started before it count for nothing. The first session
// load, the profile load of a generation and the password-policy load run once each, shared by
// every caller; tasks are never cancelled. No operation throws, and no password is kept.
// Lives on the main thread and is made with std::make_shared: its tasks hold it until they end.
class NativeAccountStore : public std::enable_shared_from_this<NativeAccountStore> {
public:
  // Yields an identity token for the Google sign-in, or fails.
  using TokenProvider = std::function<QCoro::Task<std::string>()>;

  // Sends nothing.
  explicit NativeAccountStore(std::shared_ptr<AccountAPIClient> client);
  NativeAccountStore(const NativeAccountStore&) = delete;
  NativeAccountStore& operator=(const NativeAccountStore&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<std::optional<AccountSession>>& session() const { return session_; }
  const Published<std::optional<AccountProfile>>& profile() const { return profile_; }
  const Published<bool>& isLoadingSession() const { return isLoadingSession_; }
  const Published<bool>& isLoadingProfile() const { return isLoadingProfile_; }
  const Published<bool>& isAuthenticating() const { return isAuthenticating_; }
  const Published<bool>& isLoggingOut() const { return isLoggingOut_; }
  const Published<std::optional<std::string>>& errorMessage() const { return errorMessage_; }
  const Published<std::optional<std::string>>& emailCodeMessage() const { return emailCodeMessage_; }
  const Published<bool>& passwordSetupPending() const { return passwordSetupPending_; }
  const Published<std::optional<AccountAuthMethods>>& verifiedAuthMethods() const { return verifiedAuthMethods_; }
  const Published<NativeAccountPasswordPolicy>& passwordPolicy() const { return passwordPolicy_; }

  // The first session fetch, once per store; later calls wait for it.
  QCoro::Task<void> loadOnce();
  QCoro::Task<void> refreshSession();
  QCoro::Task<void> loadProfile();
  QCoro::Task<void> signIn(std::string username, std::string password);
  QCoro::Task<void> requestEmailCode(std::string email);
  QCoro::Task<std::optional<AccountAuthentication>> verifyEmailCode(std::string email, std::string code);
  QCoro::Task<void> signInGoogle(std::string firebaseIDToken);
  // The token is asked for once the sign-in has started.
  QCoro::Task<void> signInGoogle(TokenProvider tokenProvider);
  QCoro::Task<std::optional<AccountSignupEmail>> requestSignupCode(std::string email);
  QCoro::Task<std::optional<AccountSignupVerification>> verifySignupCode(std::string attemptID, std::string code);
  QCoro::Task<bool> completeSignup(std::string attemptID, std::string completionToken, std::string username,
                                   std::string password);
  QCoro::Task<bool> setPassword(std::string password);
  QCoro::Task<std::optional<AccountProfileSetup>> loadProfileSetup();
  QCoro::Task<bool> completeProfile(std::string username, std::string displayName);
  // Once per store; a failure keeps the rules as they are.
  QCoro::Task<void> loadPasswordPolicy();
  QCoro::Task<void> logout();
  void skipPasswordSetup();
  void clearAuthMessages();

private:
  using Operation = std::function<QCoro::Task<AccountAuthentication>()>;
  using SuccessHook = std::function<void(const AccountAuthentication&)>;

  bool isBusy() const { return *isAuthenticating_ || *isLoggingOut_; }
  QCoro::Task<void> fetchInitialSession();
  QCoro::Task<void> fetchProfile(std::int64_t generation);
  QCoro::Task<std::optional<AccountAuthentication>> authenticate(Operation operation, bool keepPasswordSetup,
                                                                 SuccessHook onSuccess);
  template <typename Answer>
  QCoro::Task<std::optional<Answer>> signupStep(std::function<QCoro::Task<Answer>()> operation);

  std::shared_ptr<AccountAPIClient> client_;
  SharedTask<void> initialLoad_;
  std::int64_t generation_ = 0;
  SharedTask<void> profileTask_;
  std::optional<std::int64_t> profileGeneration_;
  SharedTask<void> passwordPolicyLoad_;

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::optional<AccountSession>> session_{objectWillChange_};
  Published<std::optional<AccountProfile>> profile_{objectWillChange_};
  Published<bool> isLoadingSession_{objectWillChange_, false};
  Published<bool> isLoadingProfile_{objectWillChange_, false};
  Published<bool> isAuthenticating_{objectWillChange_, false};
  Published<bool> isLoggingOut_{objectWillChange_, false};
  Published<std::optional<std::string>> errorMessage_{objectWillChange_};
  Published<std::optional<std::string>> emailCodeMessage_{objectWillChange_};
  Published<bool> passwordSetupPending_{objectWillChange_, false};
  Published<std::optional<AccountAuthMethods>> verifiedAuthMethods_{objectWillChange_};
  Published<NativeAccountPasswordPolicy> passwordPolicy_{objectWillChange_, NativeAccountPasswordPolicy()};
};

} // namespace zelvora
