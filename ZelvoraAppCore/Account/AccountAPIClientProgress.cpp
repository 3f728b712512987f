// The progress endpoints of the account client.
#include "Account/AccountAPIClient.hpp"

#include "Account/AccountAPIClientError.hpp"
#include "Engine/EngineJSON.hpp"
#include "Web/PercentEncoding.hpp"

namespace zelvora {

namespace {

// Encoding keeps an identifier within its segment: "a/b" becomes "a%2Fb" and adds no path level.
// Dots pass through the encoder unchanged, so "." and ".." need their own check, while a name such
// as "a..b" is accepted. The callers are coroutines and call this before sending, so the throw
// surfaces when their task is awaited.
QString segment(const std::string& identifier) {
  const std::optional<std::string> encoded = PercentEncoding::keepingAlphanumerics(identifier);
  // Resolving a path drops "." and ".." segments, which would send the request elsewhere.
  if (identifier.empty() || identifier == "." || identifier == ".." || !encoded)
    throw AccountAPIClientError(AccountAPIClientError::Case::invalidURL);
  return QString::fromStdString(*encoded);
}

// The view borrows the array's memory, so the callers keep the answer in a named variable until
// decoding is done.
std::string_view bytes(const QByteArray& data) { return {data.constData(), static_cast<std::size_t>(data.size())}; }

// One JSON object, its members written by the function.
template <class Members>
QByteArray jsonObject(Members members) {
  // The braces are added here, around what the callback writes. The callback runs once, before
  // this function returns, which is why the callers' lambdas may capture by reference.
  std::string out = "{";
  RecordJSON::ObjectWriter writer(out);
  members(writer);
  out += '}';
  return QByteArray::fromStdString(out);
}

// A write tied to a user when one is expected.
QCoro::Task<QByteArray> write(AccountAPIClient& client, QString path, QByteArray body,
                              std::optional<std::string> expectedUsername) {
  // Presence decides, not content: an empty name still counts as an expected user and takes the
  // checked route. Without a name the body is posted under whichever session is current.
  if (expectedUsername) {
    auto checking = client.performCheckingSession(std::move(path), std::move(body), std::move(*expectedUsername));
    co_return co_await std::move(checking);
  }
  auto sending = client.send(std::move(path), std::move(body));
  co_return co_await std::move(sending);
}

} // namespace

QCoro::Task<ProblemsProgress> AccountAPIClient::fetchProblemsProgress() {
  return requestJSON<ProblemsProgress>("/api/me/progress");
}

QCoro::Task<ReferenceProgress> AccountAPIClient::fetchReferenceProgress() {
  return requestJSON<ReferenceProgress>("/api/me/reference-progress");
}

QCoro::Task<void> AccountAPIClient::recordReferenceView(std::string sectionID) {
  const QString path = "/api/reference/sections/" + segment(sectionID) + "/view";
  // With no body, the true flag is what makes this a POST; without it send() would issue a GET.
  // Awaiting the task lets a failed request reach the caller even though the answer is dropped.
  auto sending = send(path, std::nullopt, true);
  co_await std::move(sending);
}

QCoro::Task<ReferenceProgress> AccountAPIClient::setReferenceDone(std::string sectionID, bool done,
                                                                  std::optional<std::string> expectedUsername) {
  // Written by hand because "done" is a JSON boolean, and the Fields map of requestJSON holds
  // texts only.
  const QByteArray body = jsonObject([&](RecordJSON::ObjectWriter& writer) {
    writer.field("sectionId", sectionID);
    writer.field("done", done);
  });
  auto writing = write(*this, QStringLiteral("/api/me/reference-progress"), body, std::move(expectedUsername));
  const QByteArray answer = co_await std::move(writing);
  // This answer wraps the progress in an outer record, unlike the one fetchReferenceProgress
  // decodes directly, so the inner value is taken out.
  co_return RecordJSON::decode<UpdatedReferenceProgress>(bytes(answer)).progress;
}

QCoro::Task<ProblemAnswerResult> AccountAPIClient::checkAnswer(std::string problemID, std::string submission,
                                                               std::string attemptID,
                                                               std::optional<std::string> expectedUsername) {
  // Only the problem goes into the path and through segment(); the submission and attempt travel
  // in the body, where an empty text is not rejected.
  const QString path = "/api/problems/" + segment(problemID) + "/check-answer";
  const QByteArray body = jsonObject([&](RecordJSON::ObjectWriter& writer) {
    writer.field("submission", submission);
    writer.field("attemptId", attemptID);
  });
  auto writing = write(*this, path, body, std::move(expectedUsername));
  const QByteArray answer = co_await std::move(writing);
  co_return RecordJSON::decode<ProblemAnswerResult>(bytes(answer));
}

QCoro::Task<RevealedProblemAnswer> AccountAPIClient::revealAnswer(std::string problemID) {
  const QString path = "/api/problems/" + segment(problemID) + "/reveal-answer";
  // A POST without a body. There is no expected user to pass, so this skips write() and its
  // session check.
  auto sending = send(path, std::nullopt, true);
  const QByteArray answer = co_await std::move(sending);
  co_return RecordJSON::decode<RevealedProblemAnswer>(bytes(answer));
}

QCoro::Task<void> AccountAPIClient::recordProgress(std::string problemRef, PracticeEvent event,
                                                   std::optional<std::int64_t> count,
                                                   std::optional<std::string> expectedUsername) {
  const QByteArray body = jsonObject([&](RecordJSON::ObjectWriter& writer) {
    writer.field("problemRef", problemRef);
    writer.field("type", std::string(rawValue(event)));
    // Tests for presence, so a count of 0 is still sent. A hint with count 2 adds "metadata":
    // {"hintsRevealed": 2}; without a count the member is absent altogether.
    if (count) {
      const std::string name = event == PracticeEvent::hintRevealed ? "hintsRevealed" : "linesRevealed";
      writer.field("metadata", std::map<std::string, std::int64_t>{{name, *count}});
    }
  });
  auto writing = write(*this, QStringLiteral("/api/progress/events"), body, std::move(expectedUsername));
  const QByteArray answer = co_await std::move(writing);
  // Any JSON document will do.
  static_cast<void>(EngineJSON::decode(bytes(answer)));
}

} // namespace zelvora
