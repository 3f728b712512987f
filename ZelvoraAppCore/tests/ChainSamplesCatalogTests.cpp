/*
 * Checks how the published samples catalogue is decoded into library entries and fetched over
 * HTTP. A local server plays the web service, so a test can set each status, body and redirect and
 * then count and inspect the requests that arrived. Failures are compared by their description,
 * which separates a refused answer from one that was accepted but could not be decoded.
 */
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Library/ChainSamplesCatalog.hpp"
#include "Web/HttpError.hpp"
#include "Web/HttpSession.hpp"
#include "Web/WebServiceAddress.hpp"
#include "support/LocalHttpServer.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::chain_samples_catalog_tests {
namespace {

using testing::LocalHttpServer;

// The two samples share an id, and the second has outer spaces, a non-ASCII capital, a null member
// and dates that are no dates. Nothing may be merged, trimmed or rejected for that, and unknown
// members such as "featured" are ignored.
constexpr auto catalogue = R"({"generatedAt":"today","chains":[
  {"id":"walk","name":"Random Walk","text":"a -> b: 1","probabilityDisplay":"fraction",
   "createdAt":"2025-01-31T09:15:02.417Z","updatedAt":"2025-02-01T00:00:00.000Z","featured":true},
  {"id":"walk","name":" Ünion Jack ","text":"x","probabilityDisplay":"percent","createdAt":"then",
   "updatedAt":"now","dynamicsMetadata":null,
   "graphCoupling":{"$type":"object","fields":[["a",{"$type":"number","value":"2"}]]}}]})";

// The name key is the name in lower case with its spaces kept. The revision is 1 although the
// catalogue has none, and a null dynamicsMetadata reads the same as a missing one.
std::vector<ChainLibraryEntry> expectedEntries() {
  return {
      ChainLibraryEntry{.id = "walk",
                        .name = "Random Walk",
                        .nameKey = "random walk",
                        .text = "a -> b: 1",
                        .probabilityDisplay = "fraction",
                        .dynamicsMetadata = std::nullopt,
                        .graphCoupling = std::nullopt,
                        .revision = 1,
                        .createdAt = "2025-01-31T09:15:02.417Z",
                        .updatedAt = "2025-02-01T00:00:00.000Z"},
      ChainLibraryEntry{.id = "walk",
                        .name = " Ünion Jack ",
                        .nameKey = " ünion jack ",
                        .text = "x",
                        .probabilityDisplay = "percent",
                        .dynamicsMetadata = std::nullopt,
                        .graphCoupling = EngineJSON::decode(R"({"$type":"object","fields":[["a",{"$type":"number","value":"2"}]]})"),
                        .revision = 1,
                        .createdAt = "then",
                        .updatedAt = "now"},
  };
}

TEST(ChainSamplesCatalog, EntriesKeepEverySampleAsPublished) {
  EXPECT_EQ(ChainSamplesCatalog::entries(catalogue), expectedEntries());
  EXPECT_TRUE(ChainSamplesCatalog::entries(R"({"chains":[]})").empty());
  // One bad sample fails the whole catalogue: the last two bodies lack "text" and have a number as
  // id.
  for (const char* body : {"", "not json", "{}", R"({"chains":{}})", R"({"chains":null})",
                           R"({"chains":[{"id":"a","name":"A","probabilityDisplay":"hide","createdAt":"","updatedAt":""}]})",
                           R"({"chains":[{"id":1,"name":"A","text":"t","probabilityDisplay":"hide","createdAt":"","updatedAt":""}]})"})
    EXPECT_THROW(ChainSamplesCatalog::entries(body), EngineJSON::DecodingError) << body;
}

// The outcome of one fetch: the number of entries, or the failure's kind.
std::string outcomeOf(QCoro::Task<std::vector<ChainLibraryEntry>> task) {
  try {
    return std::to_string(testing::waitFor(std::move(task)).size()) + " entries";
  } catch (const HttpError& error) {
    return error.description();
  } catch (const EngineJSON::DecodingError&) {
    return "decoding error";
  }
}

TEST(ChainSamplesCatalog, FetchesFromTheServerEveryTimeAndAcceptsOnlySuccess) {
  struct Row {
    int status;
    const char* body;
    std::string outcome;
  };
  const std::string refused = "The server's answer could not be used.";
  const Row rows[] = {
      {200, catalogue, "2 entries"},
      {200, R"({"chains":[],"next":null})", "0 entries"},
      {201, catalogue, "2 entries"},
      {204, "", "decoding error"},
      {200, R"({"chain":[]})", "decoding error"},
      {300, catalogue, refused},
      {404, catalogue, refused},
      {500, catalogue, refused},
  };
  std::size_t row = 0;
  // The server reads row by reference, so the loop below picks each answer by moving that
  // variable. It must stay a valid index whenever a request arrives.
  LocalHttpServer server([&](const LocalHttpServer::Request&) {
    return LocalHttpServer::Response{rows[row].status, rows[row].body, {{"Content-Type", "application/json"}}};
  });
  HttpSession session({});
  // Only the scheme, host and port of the base address count.
  const QUrl base = server.url("/somewhere/else?x=1");
  for (row = 0; row < std::size(rows); ++row) {
    EXPECT_EQ(outcomeOf(ChainSamplesCatalog::fetchEntries(session, base)), rows[row].outcome) << rows[row].status;
    // Exactly one request for each fetch: nothing comes from a cache, and a failure is not
    // retried.
    ASSERT_EQ(server.requests().size(), row + 1);
    const auto& request = server.requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/public/chain-catalog");
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.body, "");
  }
  // The loop leaves row one past the end, so it has to be set back before the server answers
  // again.
  row = 0;
  EXPECT_EQ(testing::waitFor(ChainSamplesCatalog::fetchEntries(session, base)), expectedEntries());
}

TEST(ChainSamplesCatalog, ACatalogueBehindSeveralRedirectsArrivesEveryTime) {
  // The catalogue's address leads through "/moved/<hops>" down to "/moved/1", which answers.
  int hops = 0;
  LocalHttpServer server([&](const LocalHttpServer::Request& request) {
    // The number after "/moved/" is how many redirects were left; one is taken off. With hops = 2
    // the path is the catalogue, "/moved/2", "/moved/1", then the answer: three requests.
    const int left = request.target == "/api/public/chain-catalog" ? hops : request.target.mid(7).toInt() - 1;
    if (left == 0) return LocalHttpServer::Response{200, catalogue, {{"Content-Type", "application/json"}}};
    // Even counts answer 301 and odd ones 302, so both kinds occur on each path.
    return LocalHttpServer::Response{left % 2 == 0 ? 301 : 302, "", {{"Location", "/moved/" + QByteArray::number(left)}}};
  });
  HttpSession session({});
  for (hops = 2; hops <= 5; hops += 3) {
    for (int attempt = 0; attempt < 20; ++attempt)
      EXPECT_EQ(outcomeOf(ChainSamplesCatalog::fetchEntries(session, server.baseURL())), "2 entries") << hops << " hops";
  }
  // Each fetch costs its hops plus one: 20 times 3 for two hops and 20 times 6 for five, 180 in
  // all.
  EXPECT_EQ(server.requests().size(), 20u * 3 + 20u * 6);
}

TEST(ChainSamplesCatalog, TheDefaultFetchUsesTheConfiguredAddressAndRefusesPlainHttpElsewhere) {
  QTemporaryDir settingsFolder;
  // Has to come before the first QSettings object, as existing ones keep their path.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
  // QSettings without arguments needs an organization name to store anything.
  if (QCoreApplication::organizationName().isEmpty()) QCoreApplication::setOrganizationName("ZelvoraTests");
  LocalHttpServer server([](const LocalHttpServer::Request&) {
    return LocalHttpServer::Response{200, catalogue, {}};
  });
  struct Row {
    QString setting;
    std::string outcome;
  };
  // Plain HTTP is accepted for the local server but refused for another host.
  const Row rows[] = {
      {server.baseURL().toString(), "2 entries"},
      {"http://zelvora.org", "The web address must use https: http://zelvora.org/api/public/chain-catalog"},
      {"not an address", "The web address is not valid."},
  };
  for (const auto& row : rows) {
    QSettings().setValue(WebServiceAddress::settingsKey, row.setting);
    EXPECT_EQ(outcomeOf(ChainSamplesCatalog::fetchEntries()), row.outcome) << row.setting.toStdString();
  }
  // Only the first row reached the server.
  EXPECT_EQ(server.requests().size(), 1u);
  // With the setting gone, the built-in address applies again.
  QSettings().remove(WebServiceAddress::settingsKey);
  EXPECT_EQ(WebServiceAddress::baseURL(), QUrl("https://zelvora.org"));
}

} // namespace
} // namespace zelvora::chain_samples_catalog_tests
