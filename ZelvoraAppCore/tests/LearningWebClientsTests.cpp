/*
 * Checks what the learning API clients put on the wire and how they turn answers into records or
 * errors. The fixture's service answers by path and records each request, so a test sets routes,
 * runs a client's task to its end and compares targets, results or exceptions. Failures fall into
 * three groups: the client's own error for a bad address or status, DecodingError for a body that
 * does not fit, and CancellationError for a stopped caller. ReferenceAPIClient gets the most
 * attention, because it joins two answers into one document.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.hpp"
#include "Engine/EngineJSON.hpp"
#include "Learning/ExploreAPIClient.hpp"
#include "Learning/ProblemsAPIClient.hpp"
#include "Learning/ReferenceAPIClient.hpp"
#include "Learning/ReferenceChainEmbedAPIClient.hpp"
#include "Learning/ReferenceMarkdownParser.hpp"
#include "Web/EphemeralURLSession.hpp"
#include "support/ContentNodeText.hpp"
#include "support/EventLoop.hpp"
#include "support/LearningTestAnswers.hpp"
#include "support/RoutedTestService.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::learning_web_clients_tests {
namespace {

using Response = testing::LocalHttpServer::Response;

// Names the one exception type that counts as a result. Any other, such as a DecodingError, passes
// through and fails the test; an empty optional means the task succeeded.
template <class Error, class T>
std::optional<Error> clientError(QCoro::Task<T>&& task) {
  try {
    testing::waitFor(std::move(task));
  } catch (const Error& error) {
    return error;
  }
  return std::nullopt;
}

// Runs the task to its end, whatever the end.
template <class T>
void settle(QCoro::Task<T>&& task) {
  // For tests that look only at what was sent, where a missing route may well make the client
  // throw.
  try {
    testing::waitFor(std::move(task));
  } catch (const std::exception&) {
  }
}

class LearningWebClientsTest : public ::testing::Test {
protected:
  // Targets are given in order of arrival and still escaped, as the server received them.
  std::vector<QByteArray> targets() const {
    std::vector<QByteArray> sent;
    for (const auto& request : service.server.requests()) sent.push_back(request.method + " " + request.target);
    return sent;
  }

  testing::RoutedTestService service;
  std::shared_ptr<HttpSession> session = makeEphemeralURLSession();
  // Initialised from the service, so it has to be declared after it.
  QUrl base = service.server.baseURL();
};

TEST_F(LearningWebClientsTest, SlugsAreOneEscapedSegmentOnTheWireBelowTheRootOfTheBase) {
  QUrl prefixed = base;
  // Neither this path nor the query may show up in the targets below: the endpoints start at the
  // root of the host.
  prefixed.setPath("/prefix/");
  prefixed.setQuery("q=1");
  const ExploreAPIClient explore(session, prefixed);
  settle(explore.fetchSnapshot());
  // The slash is escaped so that the slug stays one segment, and "ü" becomes its two UTF-8 bytes,
  // %C3%BC. The last slug holds punctuation that goes out unescaped; the semicolon before it does
  // not. An empty slug is still sent, with nothing after the final slash.
  for (const char* slug : {"a/b c", "ü", "", "?#%;", "!$&'()*+,:=@-._~Az09"}) settle(explore.fetchTopicPage(slug));
  settle(ProblemsAPIClient(session, base).fetchProblem("50%/x"));

  EXPECT_EQ(targets(), (std::vector<QByteArray>{"GET /api/explore", "GET /api/topics/a%2Fb%20c", "GET /api/topics/%C3%BC",
                                                "GET /api/topics/", "GET /api/topics/%3F%23%25%3B",
                                                "GET /api/topics/!$&'()*+,:=@-._~Az09",
                                                "GET /api/public/problems/50%25%2Fx"}));
  for (const auto& request : service.server.requests()) {
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_FALSE(request.header("cookie"));
    EXPECT_TRUE(request.body.isEmpty());
  }

  // Text that is not UTF-8 cannot be escaped, and a relative base resolves nothing: nothing is sent.
  EXPECT_EQ(clientError<ExploreAPIClientError>(explore.fetchTopicPage("\xFF")), ExploreAPIClientError::invalidURL());
  // Dot segments would be resolved away, naming another endpoint.
  for (const char* dots : {".", ".."})
    EXPECT_EQ(clientError<ExploreAPIClientError>(explore.fetchTopicPage(dots)), ExploreAPIClientError::invalidURL());
  EXPECT_EQ(clientError<ExploreAPIClientError>(ExploreAPIClient(session, QUrl("relative/base")).fetchSnapshot()),
            ExploreAPIClientError::invalidURL());
  // Still the seven from above: the refused calls failed before anything was sent.
  EXPECT_EQ(service.server.requests().size(), 7u);
}

TEST_F(LearningWebClientsTest, OnlyStatusesFrom200To299PassAndTheBodyMustFitTheRecord) {
  const ExploreAPIClient explore(session, base);
  // The body is the same valid one each time, so the status alone decides. The values sit on both
  // sides of the limits 200 and 299.
  for (const int status : {199, 200, 299, 300, 304, 404, 500}) {
    SCOPED_TRACE(status);
    service.routes["/api/explore"] = {status, testing::exploreSnapshotAnswer(), {}};
    const auto error = clientError<ExploreAPIClientError>(explore.fetchSnapshot());
    if (status >= 200 && status <= 299) EXPECT_EQ(error, std::nullopt);
    else EXPECT_EQ(error, ExploreAPIClientError::httpStatus(status));
  }
  // A status line without an HTTP status is no HTTP answer.
  service.routes["/api/explore"] = {0, testing::exploreSnapshotAnswer(), {}};
  // The session's own HttpError arrives as the client's error, so callers need to handle one type
  // fewer.
  EXPECT_EQ(clientError<ExploreAPIClientError>(explore.fetchSnapshot()), ExploreAPIClientError::nonHTTPResponse());
  service.routes["/api/explore"] = {204, "", {}};
  // 204 passes the status check, but its empty body is not the record, so it fails in decoding.
  EXPECT_THROW(testing::waitFor(explore.fetchSnapshot()), EngineJSON::DecodingError);
  service.routes["/api/explore"] = {200, R"({"daily":null})", {}};
  EXPECT_THROW(testing::waitFor(explore.fetchSnapshot()), EngineJSON::DecodingError);

  const ProblemsAPIClient problems(session, base);
  service.routes["/api/public/problems"] = {200, "[]", {}};
  EXPECT_TRUE(testing::waitFor(problems.fetchCatalog()).empty());
  service.routes["/api/public/problems/gone"] = {404, "", {}};
  EXPECT_EQ(clientError<ProblemsAPIClientError>(problems.fetchProblem("gone")), ProblemsAPIClientError::httpStatus(404));
}

// Leaves out the second part break and adds an unknown key; both have to be tolerated.
const char* const bootstrapAnswer = R"({"settings":{"referencePartBreaks":{"endPart1":2},"other":1}})";

// The rest goes in directly before the closing brace, so it must be empty or begin with a comma.
std::string sectionJSON(const std::string& status, const std::string& rest) {
  return R"({"id":"s1","number":"1.1","title":"Walks","referenceKey":"walks","status":")" + status + R"(","type":"page")" +
         rest + "}";
}

// There is always exactly one chapter, even without sections, and its status is "draft".
QByteArray referenceAnswer(const std::vector<std::string>& sections) {
  std::string joined;
  for (const auto& section : sections) joined += (joined.empty() ? "" : ",") + section;
  return QByteArray::fromStdString(R"({"chapters":[{"id":"c1","number":"1","title":"Chains","slug":"chains",)"
                                   R"("status":"draft","sections":[)" +
                                   joined + "]}]}");
}

TEST_F(LearningWebClientsTest, TheBookParsesLiveSectionsOnlyWithTheSettingsPartBreaks) {
  const ReferenceAPIClient reference(session, base);
  service.routes["/api/public/bootstrap"] = {200, bootstrapAnswer, {}};
  // The second section differs only by the capital in "Live" and the third has no body at all.
  // Neither is parsed, and neither is an error.
  service.routes["/api/reference"] = {
      200,
      referenceAnswer({sectionJSON("live", R"(,"lede":null,"bodyMarkdown":"First\r\n\r\nSecond")"),
                       sectionJSON("Live", R"(,"lede":"L","bodyMarkdown":"Not parsed")"), sectionJSON("draft", ""),
                       sectionJSON("live", R"(,"bodyMarkdown":"")")}),
      {}};
  const ReferenceDocument document = testing::waitFor(reference.fetchDocument());
  EXPECT_EQ(document.partBreaks.endPart1, 2);
  EXPECT_EQ(document.partBreaks.endPart2, std::nullopt);
  ASSERT_EQ(document.chapters.size(), 1u);
  // A draft chapter does not keep its live sections from being parsed.
  EXPECT_EQ(document.chapters[0].status, "draft");
  const auto& sections = document.chapters[0].sections;
  ASSERT_EQ(sections.size(), 4u);
  // The body was sent with CRLF line ends, which read the same as plain line feeds.
  EXPECT_EQ(sections[0].content, ReferenceMarkdownParser::parse("First\n\nSecond"));
  EXPECT_EQ(contentText(sections[0].content), R"(paragraph("First"), paragraph("Second"))");
  EXPECT_EQ(sections[0].lede, std::nullopt);
  EXPECT_TRUE(sections[1].content.empty());
  // A section that is not parsed still keeps its other fields.
  EXPECT_EQ(sections[1].lede, "L");
  EXPECT_TRUE(sections[2].content.empty());
  EXPECT_EQ(sections[3].content, ReferenceMarkdownParser::parse(""));

  // Each pair breaks one requirement: a live section without a body, one with a null body, a
  // bootstrap without settings, settings without part breaks, and a chapter number that is not a
  // string. The first shows that a missing body is allowed only while a section is not live.
  for (const auto& [bootstrap, book] : std::vector<std::pair<QByteArray, QByteArray>>{
           {bootstrapAnswer, referenceAnswer({sectionJSON("live", "")})},
           {bootstrapAnswer, referenceAnswer({sectionJSON("live", R"(,"bodyMarkdown":null)")})},
           {"{}", referenceAnswer({})},
           {R"({"settings":{}})", referenceAnswer({})},
           {bootstrapAnswer, R"({"chapters":[{"id":"c1","number":3,"title":"","slug":"","status":"","sections":[]}]})"}}) {
    SCOPED_TRACE(bootstrap.toStdString() + " " + book.toStdString());
    service.routes["/api/public/bootstrap"] = {200, bootstrap, {}};
    service.routes["/api/reference"] = {200, book, {}};
    EXPECT_THROW(testing::waitFor(reference.fetchDocument()), EngineJSON::DecodingError);
  }
  service.routes["/api/public/bootstrap"] = {200, R"({"settings":{"referencePartBreaks":{}}})", {}};
  service.routes["/api/reference"] = {200, referenceAnswer({}), {}};
  // The object for the part breaks must exist, but it may be empty.
  EXPECT_EQ(testing::waitFor(reference.fetchDocument()).partBreaks, ReferencePartBreaks());
}

TEST_F(LearningWebClientsTest, TheBookAsksForBothAnswersAtOnceAndTheBootstrapsFailureWins) {
  const ReferenceAPIClient reference(session, base);
  service.held = {"/api/public/bootstrap", "/api/reference"};
  auto fetching = reference.fetchDocument();
  // With both answers held back, two requests can arrive only if neither waits for the other's
  // answer.
  ASSERT_TRUE(testing::spinUntil([&] { return service.server.requests().size() == 2; }));
  // Answers go to the held requests in arrival order.
  for (const auto& request : std::vector(service.server.requests()))
    service.server.answerHeld(request.target == "/api/reference" ? Response{200, referenceAnswer({}), {}}
                                                                 : Response{200, bootstrapAnswer, {}});
  EXPECT_TRUE(testing::waitFor(std::move(fetching)).chapters[0].sections.empty());

  // A failed bootstrap ends the operation while the reference is still unanswered.
  service.held = {"/api/reference"};
  service.routes["/api/public/bootstrap"] = {500, bootstrapAnswer, {}};
  // The held reference never gets an answer, so this wait would hang if the client first collected
  // both results.
  EXPECT_EQ(clientError<ReferenceAPIClientError>(reference.fetchDocument()), ReferenceAPIClientError::httpStatus(500));

  service.held.clear();
  service.routes["/api/public/bootstrap"] = {200, bootstrapAnswer, {}};
  service.routes["/api/reference"] = {404, "", {}};
  // With the bootstrap in order, the reference's own failure is what comes out.
  EXPECT_EQ(clientError<ReferenceAPIClientError>(reference.fetchDocument()), ReferenceAPIClientError::httpStatus(404));

  // Stopping the caller stops both transfers.
  service.held = {"/api/public/bootstrap", "/api/reference"};
  // The count goes on from the steps before, so the two new requests are measured against it. Both
  // must be under way before the stop, or it would not show that running transfers end.
  const std::size_t before = service.server.requests().size();
  std::stop_source stopping;
  auto stopped = reference.fetchDocument(stopping.get_token());
  ASSERT_TRUE(testing::spinUntil([&] { return service.server.requests().size() == before + 2; }));
  stopping.request_stop();
  EXPECT_THROW(testing::waitFor(std::move(stopped)), CancellationError);
}

TEST_F(LearningWebClientsTest, ASectionViewPostsTheTrimmedIdentifierAndNeverFails) {
  const ReferenceAPIClient reference(session, base);
  service.routes["/api/reference/sections/a%2Fb/view"] = {500, "", {}};
  // Of the four identifiers two are only blanks, the no-break space among them, and send nothing.
  // The slash in "a/b" is escaped, and the 500 that it meets is not reported.
  for (const char* identifier : {"  s-12 \n", "a/b", "   ", "\u00A0"}) testing::waitFor(reference.recordSectionView(identifier));
  EXPECT_EQ(targets(), (std::vector<QByteArray>{"POST /api/reference/sections/s-12/view",
                                                "POST /api/reference/sections/a%2Fb/view"}));
  EXPECT_EQ(service.server.requests()[0].header("accept"), "application/json");

  // No server at all.
  QUrl closed = base;
  closed.setPort(1);
  // A failed connection is swallowed like the 500 above; waitFor would throw otherwise.
  testing::waitFor(ReferenceAPIClient(session, closed).recordSectionView("s-12"));
}

TEST_F(LearningWebClientsTest, SavedChainsOfASection) {
  const ReferenceChainEmbedAPIClient embeds(session, base);
  // An empty identifier is refused before sending, unlike the empty topic slug, which does go out.
  EXPECT_EQ(clientError<ReferenceAPIClientError>(embeds.fetchChains("")), ReferenceAPIClientError::invalidURL());
  EXPECT_TRUE(service.server.requests().empty());

  service.routes["/api/public/reference/sections/%20/chain-renders"] = {200, R"({"chains":[]})", {}};
  // A single blank is not trimmed here, in contrast to recordSectionView; it is sent as %20.
  EXPECT_TRUE(testing::waitFor(embeds.fetchChains(" ")).empty());
  service.routes["/api/public/reference/sections/s%2F1/chain-renders"] = {
      200, R"({"chains":[{"name":"Walk","text":"a -> b","probabilityDisplay":"fraction","x":1}],"y":2})", {}};
  // The extra keys "x" and "y" in the answer are ignored.
  EXPECT_EQ(testing::waitFor(embeds.fetchChains("s/1")),
            (std::vector<ReferenceSavedChain>{{"Walk", "a -> b", "fraction"}}));
  EXPECT_THROW(testing::waitFor(embeds.fetchChains("other")), EngineJSON::DecodingError);
}

} // namespace
} // namespace zelvora::learning_web_clients_tests
