#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include "Account/AccountAuthentication.hpp"
#include "Account/AccountEmailCodeRequest.hpp"
#include "Account/AccountProfile.hpp"
#include "Account/AccountProfileSetup.hpp"
#include "Account/AccountSession.hpp"
#include "Account/AccountSessionPersistence.hpp"
#include "Account/AccountSignupEmail.hpp"
#include "Account/AccountSignupVerification.hpp"
#include "Account/NativeAccountPasswordPolicy.hpp"
#include "Account/PracticeEvent.hpp"
#include "Account/ProblemAnswerResult.hpp"
#include "Account/ProblemsProgress.hpp"
#include "Account/ReferenceProgress.hpp"
#include "Account/RevealedProblemAnswer.hpp"
#include "Learning/ExploreSnapshot.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

class HttpSession;

// The one client of the account web service. It resolves paths against one https base address,
// keeps its own cookie jar in memory (the session keeps none), restores and persists the session
// cookie "zelvora_session" through the persistence it is given, and runs its exchanges strictly
// one after the other in call order. An exchange, once called, runs to its end even when its
// caller stops waiting, so the jar and the persisted cookie stay consistent.
//
// The client is used from one thread with an event loop (the main thread); its state is touched
// there only. Neither request addresses nor bodies are ever logged.
class AccountAPIClient {
public:
  using Clock = std::chrono::system_clock;
  using Fields = std::map<std::string, std::string>;

  // No request and no persistence call happens here.
  AccountAPIClient(QUrl baseURL, std::shared_ptr<HttpSession> session,
                   std::shared_ptr<AccountSessionPersistence> persistence,
                   std::function<Clock::time_point()> now = &Clock::now);

  // The session for the client: a new ephemeral one.
  static std::shared_ptr<HttpSession> makeSession();

  // One exchange: GET, or POST when a body is given (as JSON) or postWithoutBody is set. The raw
  // body of a 2xx answer; AccountAPIClientError, errors of the persistence and of the session
  // otherwise. With endsSession, a 2xx answer clears the persisted cookie and the whole jar.
  QCoro::Task<QByteArray> send(QString path, std::optional<QByteArray> body = std::nullopt,
                               bool postWithoutBody = false, bool endsSession = false);

  // Sends the fields as one JSON object of texts (a GET without them) and decodes the answer.
  template <class Record>
  QCoro::Task<Record> requestJSON(QString path, std::optional<Fields> fields = std::nullopt) {
    std::optional<QByteArray> body;
    if (fields) body = QByteArray::fromStdString(RecordJSON::encode(*fields));
    auto sending = send(std::move(path), std::move(body));
    const QByteArray answer = co_await std::move(sending);
    co_return RecordJSON::decode<Record>(std::string_view(answer.constData(), static_cast<std::size_t>(answer.size())));
  }

  // A write tied to a user: within one exchange, reads "/api/me" and posts the body only while
  // the session still belongs to expectedUsername and may save progress (else sessionChanged).
  QCoro::Task<QByteArray> performCheckingSession(QString path, QByteArray body, std::string expectedUsername);

  // Sign-in.
  QCoro::Task<AccountSession> fetchSession();
  QCoro::Task<AccountProfile> fetchOwnProfile();
  QCoro::Task<AccountAuthentication> signIn(std::string username, std::string password);
  QCoro::Task<AccountEmailCodeRequest> requestEmailCode(std::string email);
  QCoro::Task<AccountAuthentication> verifyEmailCode(std::string email, std::string code);
  QCoro::Task<AccountAuthentication> signInGoogle(std::string firebaseIDToken);
  QCoro::Task<void> logout();

  // Sign-up and profile setup. A repeated code request inside the service's wait returns the
  // attempt under way instead of failing.
  QCoro::Task<AccountSignupEmail> requestSignupCode(std::string email);
  QCoro::Task<AccountSignupVerification> verifySignupCode(std::string attemptID, std::string code);
  QCoro::Task<AccountAuthentication> completeSignup(std::string attemptID, std::string completionToken,
                                                    std::string username, std::string password);
  QCoro::Task<AccountAuthentication> setPassword(std::string password);
  QCoro::Task<AccountProfileSetup> fetchProfileSetup();
  QCoro::Task<AccountAuthentication> completeProfile(std::string username, std::string displayName);
  QCoro::Task<NativeAccountPasswordPolicy> fetchPasswordPolicy();

  // Progress. An identifier goes into its path as one segment, letters, marks and digits of any
  // script and "-._~" as they are, everything else percent-encoded; an empty identifier, or one
  // that is not UTF-8, fails with invalidURL and sends nothing. A write given an expected user
  // name goes out as a write tied to that user (performCheckingSession), else as a plain POST.
  QCoro::Task<ProblemsProgress> fetchProblemsProgress();
  QCoro::Task<ReferenceProgress> fetchReferenceProgress();
  // The answer is not read.
  QCoro::Task<void> recordReferenceView(std::string sectionID);
  QCoro::Task<ReferenceProgress> setReferenceDone(std::string sectionID, bool done,
                                                  std::optional<std::string> expectedUsername);
  QCoro::Task<ProblemAnswerResult> checkAnswer(std::string problemID, std::string submission, std::string attemptID,
                                               std::optional<std::string> expectedUsername);
  QCoro::Task<RevealedProblemAnswer> revealAnswer(std::string problemID);
  // The count goes out as "metadata": {"hintsRevealed": count} for a hint, {"linesRevealed":
  // count} for any other event. The answer must be a JSON document; its content is not read.
  QCoro::Task<void> recordProgress(std::string problemRef, PracticeEvent event, std::optional<std::int64_t> count,
                                   std::optional<std::string> expectedUsername);

  // The Explore snapshot with the signed-in user's daily completion and streaks: GET
  // "/api/explore" in turn with the other exchanges; errors of send() and of decoding unchanged.
  QCoro::Task<ExploreSnapshot> fetchExploreSnapshot();

private:
  struct State;
  std::shared_ptr<State> state_;
};

} // namespace zelvora
