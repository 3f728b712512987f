/*
 * Runs the account operations against the client and keeps their outcome in the store's members.
 * Most failures end as text in errorMessage_ instead of reaching the caller. Operations ask
 * isBusy() before they start and hold a flag while they run. Loads note generation_ before they
 * wait and drop their result if it has moved on; authenticate(), logout() and a changed session in
 * refreshSession() raise it. The first session load, the profile load and the password policy load
 * are shared tasks, so callers arriving meanwhile wait for the same request.
 */
#include "Account/NativeAccountStore.hpp"

#include <exception>
#include <utility>

#include "Account/AccountAPIClient.hpp"
#include "Account/AccountAPIClientError.hpp"
#include "Concurrency/CancellationError.hpp"

namespace zelvora {

namespace {

// An exception_ptr has to be rethrown to learn its type. A client error of case http with status
// 401 gives true; a 403 or an exception of another type gives false.
bool isUnauthorised(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AccountAPIClientError& clientError) {
    return clientError.errorCase() == AccountAPIClientError::Case::http && clientError.status() == 401;
  } catch (...) {
    return false;
  }
}

} // namespace

NativeAccountStore::NativeAccountStore(std::shared_ptr<AccountAPIClient> client) : client_(std::move(client)) {}

QCoro::Task<void> NativeAccountStore::loadOnce() {
  // Keeps the store alive while the coroutine is suspended. It requires the store to be owned by a
  // shared_ptr; otherwise shared_from_this() throws.
  const auto self = shared_from_this();
  // The task is kept after it ends, so later calls return its outcome without a new request, even
  // if the fetch failed. refreshSession() is the way to ask again.
  if (!initialLoad_)
    initialLoad_ = SharedTask<void>::start([self](std::stop_token) { return self->fetchInitialSession(); });
  const SharedTask<void> loading = initialLoad_;
  auto ended = loading.value();
  co_await std::move(ended);
}

QCoro::Task<void> NativeAccountStore::fetchInitialSession() {
  // Taken before the request: a sign-in or logout during the wait raises generation_, and the
  // older answer must not overwrite what it set.
  const std::int64_t generation = generation_;
  isLoadingSession_ = true;
  std::optional<AccountSession> fetched;
  std::exception_ptr error;
  try {
    auto fetching = client_->fetchSession();
    fetched = co_await std::move(fetching);
  } catch (...) {
    error = std::current_exception();
  }
  if (generation == generation_) {
    if (error) errorMessage_ = errorDescription(error);
    else session_ = std::move(fetched);
  }
  // Cleared whatever the generation, since loadOnce() starts this fetch a single time and no newer
  // one can own the flag.
  isLoadingSession_ = false;
}

QCoro::Task<void> NativeAccountStore::refreshSession() {
  const auto self = shared_from_this();
  // The first load has to finish before the comparison below, which needs the session it stored.
  auto loading = loadOnce();
  co_await std::move(loading);
  // Asked after the wait, because another operation may have begun during it.
  if (isBusy()) co_return;
  const std::int64_t generation = generation_;
  std::optional<AccountSession> fetched;
  std::exception_ptr error;
  try {
    auto fetching = client_->fetchSession();
    fetched = co_await std::move(fetching);
  } catch (...) {
    error = std::current_exception();
  }
  if (generation != generation_) co_return;
  if (error) {
    errorMessage_ = errorDescription(error);
    co_return;
  }
  // An equal session keeps the generation, so a profile already loaded or on its way stays valid.
  // A different one raises it, which makes a running profile load drop its result.
  if (!session_->has_value() || !(**session_ == *fetched)) {
    ++generation_;
    profile_ = std::nullopt;
  }
  session_ = std::move(fetched);
}

QCoro::Task<void> NativeAccountStore::loadProfile() {
  const auto self = shared_from_this();
  if (!session_->has_value() || !(*session_)->authenticated || *isLoggingOut_) co_return;
  // A running load is joined only if it belongs to the current generation. An older one would
  // discard its profile, so a new one is started beside it.
  if (profileGeneration_ == generation_ && profileTask_) {
    const SharedTask<void> running = profileTask_;
    auto ended = running.value();
    co_await std::move(ended);
    co_return;
  }
  const std::int64_t generation = generation_;
  isLoadingProfile_ = true;
  // Set before the task starts because fetchProfile() compares it at its end. Should the task
  // finish within start(), this is empty again by the time the handle is stored, so later calls do
  // not join the finished task.
  profileGeneration_ = generation;
  const SharedTask<void> fetching =
      SharedTask<void>::start([self, generation](std::stop_token) { return self->fetchProfile(generation); });
  profileTask_ = fetching;
  auto ended = fetching.value();
  co_await std::move(ended);
}

QCoro::Task<void> NativeAccountStore::fetchProfile(std::int64_t generation) {
  std::optional<AccountProfile> fetched;
  std::exception_ptr error;
  try {
    auto fetching = client_->fetchOwnProfile();
    fetched = co_await std::move(fetching);
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) {
    if (generation == generation_) profile_ = std::move(fetched);
  } else {
    // A 401 means the service no longer accepts the session, so the profile goes and the session
    // is read again. If that read fails too, reread stays empty and so does session_.
    if (generation == generation_ && isUnauthorised(error)) {
      profile_ = std::nullopt;
      std::optional<AccountSession> reread;
      try {
        auto rereading = client_->fetchSession();
        reread = co_await std::move(rereading);
      } catch (...) {
        // The session is gone as far as the store can tell.
      }
      // Compared again because a sign-in may have happened during the second request.
      if (generation == generation_) session_ = std::move(reread);
    }
    if (generation == generation_) errorMessage_ = errorDescription(error);
  }
  // Only the load on record may clear the loading state. If the load of generation 4 ends after
  // one of generation 5 has started, the record says 5 and isLoadingProfile_ stays set for the
  // newer load.
  if (profileGeneration_ == generation) {
    isLoadingProfile_ = false;
    profileTask_ = {};
    profileGeneration_ = std::nullopt;
  }
}

// The common path of the operations that change who is signed in: run the operation, fetch the
// session, load the profile. The result is empty when the store was busy or when the operation or
// the session fetch failed or was cancelled. A failed profile load does not empty it.
QCoro::Task<std::optional<AccountAuthentication>> NativeAccountStore::authenticate(Operation operation,
                                                                                   bool keepPasswordSetup,
                                                                                   SuccessHook onSuccess) {
  const auto self = shared_from_this();
  if (isBusy()) co_return std::nullopt;
  isAuthenticating_ = true;
  errorMessage_ = std::nullopt;
  emailCodeMessage_ = std::nullopt;
  // setPassword() keeps the pending setup, so a rejected password leaves the user still able to
  // try again.
  if (!keepPasswordSetup) {
    passwordSetupPending_ = false;
    verifiedAuthMethods_ = std::nullopt;
  }
  // Raised before the request, so loads already running cannot write over the new session: a
  // refresh begun at 3 finds 4 and returns.
  ++generation_;

  std::optional<AccountAuthentication> answer;
  std::optional<AccountSession> session;
  std::exception_ptr error;
  try {
    auto operating = operation();
    answer = co_await std::move(operating);
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) {
    // Runs before the session fetch, so its effect stays if that fetch fails. A verified e-mail
    // code then leaves the password setup pending although the caller gets no answer.
    if (onSuccess) onSuccess(*answer);
    try {
      auto fetching = client_->fetchSession();
      session = co_await std::move(fetching);
    } catch (...) {
      error = std::current_exception();
    }
  }
  if (error) {
    // A cancelled operation ends without a message.
    if (!isCancellation(error)) errorMessage_ = errorDescription(error);
    isAuthenticating_ = false;
    co_return std::nullopt;
  }
  // Must be in place before loadProfile(), which returns at once without an authenticated session.
  // The old profile is cleared so that it does not stand beside the new session while loading.
  session_ = std::move(session);
  profile_ = std::nullopt;
  auto loadingProfile = loadProfile();
  co_await std::move(loadingProfile);
  isAuthenticating_ = false;
  co_return answer;
}

QCoro::Task<void> NativeAccountStore::signIn(std::string username, std::string password) {
  auto authenticating = authenticate(
      [client = client_, username = std::move(username), password = std::move(password)] {
        return client->signIn(username, password);
      },
      false, nullptr);
  co_await std::move(authenticating);
}

// The session is not touched, so generation_ stays as it is and running loads keep their results.
QCoro::Task<void> NativeAccountStore::requestEmailCode(std::string email) {
  const auto self = shared_from_this();
  if (isBusy()) co_return;
  isAuthenticating_ = true;
  errorMessage_ = std::nullopt;
  emailCodeMessage_ = std::nullopt;
  std::optional<AccountEmailCodeRequest> answer;
  std::exception_ptr error;
  try {
    auto requesting = client_->requestEmailCode(std::move(email));
    answer = co_await std::move(requesting);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) errorMessage_ = errorDescription(error);
  else emailCodeMessage_ = answer->message;
  isAuthenticating_ = false;
}

QCoro::Task<std::optional<AccountAuthentication>> NativeAccountStore::verifyEmailCode(std::string email,
                                                                                      std::string code) {
  // The hook may capture this alone, since authenticate() holds the store until after the hook has
  // run.
  return authenticate(
      [client = client_, email = std::move(email), code = std::move(code)] { return client->verifyEmailCode(email, code); },
      false, [this](const AccountAuthentication& answer) {
        verifiedAuthMethods_ = answer.authMethods;
        passwordSetupPending_ = true;
      });
}

QCoro::Task<void> NativeAccountStore::signInGoogle(std::string firebaseIDToken) {
  auto authenticating = authenticate(
      [client = client_, token = std::move(firebaseIDToken)] { return client->signInGoogle(token); }, false, nullptr);
  co_await std::move(authenticating);
}

QCoro::Task<void> NativeAccountStore::signInGoogle(TokenProvider tokenProvider) {
  // The token is fetched inside the operation, so the store is already busy meanwhile, and a
  // failing or cancelled provider ends like a failed sign-in. The lambda is a coroutine whose
  // captures live in the lambda object; authenticate() keeps that as a parameter until the
  // operation is over.
  auto authenticating = authenticate(
      [client = client_, tokenProvider = std::move(tokenProvider)]() -> QCoro::Task<AccountAuthentication> {
        auto providing = tokenProvider();
        const std::string token = co_await std::move(providing);
        auto signingIn = client->signInGoogle(token);
        co_return co_await std::move(signingIn);
      },
      false, nullptr);
  co_await std::move(authenticating);
}

// The lighter counterpart of authenticate() for steps that do not sign anyone in: it fetches no
// session, leaves generation_ alone and keeps emailCodeMessage_. An empty result means busy,
// failed or cancelled.
template <typename Answer>
QCoro::Task<std::optional<Answer>> NativeAccountStore::signupStep(std::function<QCoro::Task<Answer>()> operation) {
  const auto self = shared_from_this();
  if (isBusy()) co_return std::nullopt;
  isAuthenticating_ = true;
  errorMessage_ = std::nullopt;
  std::optional<Answer> answer;
  std::exception_ptr error;
  try {
    auto operating = operation();
    answer = co_await std::move(operating);
  } catch (...) {
    error = std::current_exception();
  }
  if (error && !isCancellation(error)) errorMessage_ = errorDescription(error);
  isAuthenticating_ = false;
  co_return answer;
}

QCoro::Task<std::optional<AccountSignupEmail>> NativeAccountStore::requestSignupCode(std::string email) {
  return signupStep<AccountSignupEmail>(
      [client = client_, email = std::move(email)] { return client->requestSignupCode(email); });
}

QCoro::Task<std::optional<AccountSignupVerification>> NativeAccountStore::verifySignupCode(std::string attemptID,
                                                                                          std::string code) {
  return signupStep<AccountSignupVerification>(
      [client = client_, attemptID = std::move(attemptID), code = std::move(code)] {
        return client->verifySignupCode(attemptID, code);
      });
}

QCoro::Task<std::optional<AccountProfileSetup>> NativeAccountStore::loadProfileSetup() {
  return signupStep<AccountProfileSetup>([client = client_] { return client->fetchProfileSetup(); });
}

QCoro::Task<bool> NativeAccountStore::completeSignup(std::string attemptID, std::string completionToken,
                                                     std::string username, std::string password) {
  auto authenticating = authenticate(
      [client = client_, attemptID = std::move(attemptID), completionToken = std::move(completionToken),
       username = std::move(username), password = std::move(password)] {
        return client->completeSignup(attemptID, completionToken, username, password);
      },
      false, nullptr);
  // False also covers a store that was busy, in which case nothing was sent.
  co_return (co_await std::move(authenticating)).has_value();
}

QCoro::Task<bool> NativeAccountStore::setPassword(std::string password) {
  // Passing true keeps the pending setup during the attempt; the hook ends it once the service has
  // accepted the password.
  auto authenticating = authenticate(
      [client = client_, password = std::move(password)] { return client->setPassword(password); }, true,
      [this](const AccountAuthentication&) {
        passwordSetupPending_ = false;
        verifiedAuthMethods_ = std::nullopt;
      });
  co_return (co_await std::move(authenticating)).has_value();
}

QCoro::Task<bool> NativeAccountStore::completeProfile(std::string username, std::string displayName) {
  auto authenticating = authenticate(
      [client = client_, username = std::move(username), displayName = std::move(displayName)] {
        return client->completeProfile(username, displayName);
      },
      false, nullptr);
  co_return (co_await std::move(authenticating)).has_value();
}

QCoro::Task<void> NativeAccountStore::loadPasswordPolicy() {
  const auto self = shared_from_this();
  // Like the first session load, this is requested once and shared. A failure sets no message and
  // is not retried by a later call.
  if (!passwordPolicyLoad_)
    passwordPolicyLoad_ = SharedTask<void>::start([self](std::stop_token) -> QCoro::Task<void> {
      std::optional<NativeAccountPasswordPolicy> fetched;
      try {
        auto fetching = self->client_->fetchPasswordPolicy();
        fetched = co_await std::move(fetching);
      } catch (...) {
        // The rules stay as they are.
      }
      if (fetched) self->passwordPolicy_ = std::move(*fetched);
    });
  const SharedTask<void> loading = passwordPolicyLoad_;
  auto ended = loading.value();
  co_await std::move(ended);
}

QCoro::Task<void> NativeAccountStore::logout() {
  const auto self = shared_from_this();
  if (isBusy()) co_return;
  isLoggingOut_ = true;
  errorMessage_ = std::nullopt;
  // Raised before the answer is known, so even a logout that fails makes earlier loads drop their
  // results.
  ++generation_;
  std::exception_ptr error;
  try {
    auto loggingOut = client_->logout();
    co_await std::move(loggingOut);
  } catch (...) {
    error = std::current_exception();
  }
  // Without the service's confirmation the session and profile stay, and the user remains signed
  // in here.
  if (error) {
    errorMessage_ = errorDescription(error);
    isLoggingOut_ = false;
    co_return;
  }
  session_ = std::nullopt;
  profile_ = std::nullopt;
  emailCodeMessage_ = std::nullopt;
  passwordSetupPending_ = false;
  verifiedAuthMethods_ = std::nullopt;
  // Cleared last: until then loadProfile() is held off by this flag, and afterwards by the empty
  // session.
  isLoggingOut_ = false;
}

// The two members are cleared together, as the verified methods belong to the pending setup.
void NativeAccountStore::skipPasswordSetup() {
  passwordSetupPending_ = false;
  verifiedAuthMethods_ = std::nullopt;
}

void NativeAccountStore::clearAuthMessages() {
  errorMessage_ = std::nullopt;
  emailCodeMessage_ = std::nullopt;
}

} // namespace zelvora
