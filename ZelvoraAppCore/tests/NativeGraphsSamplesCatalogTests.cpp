/*
 * Checks how a published list of graph samples is decoded and fetched. Decoding is all or nothing:
 * one bad sample rejects the whole body. The fetch tests run a local server whose answer depends
 * on the current table row, and outcomeOf reduces each fetch to one string, so successes and
 * failures compare in the same way. The last test takes the address from QSettings instead of an
 * argument.
 */
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Library/NativeGraphsSamplesCatalog.hpp"
#include "Web/HttpError.hpp"
#include "Web/HttpSession.hpp"
#include "Web/WebServiceAddress.hpp"
#include "support/LocalHttpServer.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::native_graphs_samples_catalog_tests {
namespace {

using testing::LocalHttpServer;

// Packs the special cases into three samples: a repeated id, a builder that is absent, null or an
// object, an empty text, timestamps that are not dates, and a name with letters outside ASCII.
constexpr auto catalogue = R"({"generatedAt":"today","graphs":[
  {"id":"petersen","name":"Petersen Graph","text":"node A","weighted":false,
   "createdAt":"2025-01-31T09:15:02.417Z","updatedAt":"2025-02-01T00:00:00.000Z","featured":true},
  {"id":"petersen","name":"Grid","text":"","weighted":true,"builder":null,"createdAt":"then","updatedAt":"now"},
  {"id":"random","name":"ÄRDŐS","text":"node B","weighted":false,"builder":{"nodeIds":["B"],"p":0.5},
   "createdAt":"","updatedAt":""}]})";

// Builds an expected entry. The revision is fixed at 1, because the samples carry none in their
// JSON.
GraphsLibraryEntry entry(std::string id, std::string name, std::string nameKey, std::string text, bool weighted,
                         std::optional<EngineJSON> builder, std::string createdAt, std::string updatedAt) {
  // Designated initialisers must follow the declaration order of GraphsLibraryEntry, so reordering
  // its fields means reordering these.
  return GraphsLibraryEntry{.id = std::move(id),
                            .name = std::move(name),
                            .nameKey = std::move(nameKey),
                            .text = std::move(text),
                            .weighted = weighted,
                            .builder = std::move(builder),
                            .revision = 1,
                            .createdAt = std::move(createdAt),
                            .updatedAt = std::move(updatedAt)};
}

// Entries keep the order of the body, and both "petersen" samples stay although they share an id.
// The name key is the name in lower case, also beyond ASCII: "ÄRDŐS" gives "ärdős". An absent and
// a null builder both give an empty optional.
std::vector<GraphsLibraryEntry> expectedEntries() {
  return {
      entry("petersen", "Petersen Graph", "petersen graph", "node A", false, std::nullopt, "2025-01-31T09:15:02.417Z",
            "2025-02-01T00:00:00.000Z"),
      entry("petersen", "Grid", "grid", "", true, std::nullopt, "then", "now"),
      entry("random", "ÄRDŐS", "ärdős", "node B", false, EngineJSON::decode(R"({"nodeIds":["B"],"p":0.5})"), "", ""),
  };
}

TEST(NativeGraphsSamplesCatalog, DecodesEverySampleAsPublishedOrNothing) {
  const auto entries = NativeGraphsSamplesCatalog::decode(catalogue);
  EXPECT_EQ(entries, expectedEntries());
  // Stops the test here if the count is wrong, since entries[2] is read next.
  ASSERT_EQ(entries.size(), 3u);
  // Whole numbers stay integers, other numbers decimals.
  EXPECT_EQ(entries[2].builder->member("p")->kind(), EngineJSON::Kind::decimal);
  // An empty builder object stays an empty object and is not treated like a missing builder.
  EXPECT_EQ(NativeGraphsSamplesCatalog::decode(R"({"graphs":[{"id":"e","name":"E","text":"t","weighted":true,
      "builder":{},"createdAt":"","updatedAt":""}]})")[0].builder, EngineJSON(EngineJSON::Object{}));
  EXPECT_TRUE(NativeGraphsSamplesCatalog::decode(R"({"graphs": []})").empty());

  // A valid first sample for the bodies below. It shows that a broken second sample fails the
  // whole decode instead of being skipped.
  const char* good = R"({"id":"a","name":"A","text":"t","weighted":false,"createdAt":"","updatedAt":""})";
  // Covers no JSON at all, a missing "graphs" or one of the wrong type, and samples with a missing
  // or wrongly typed field. Each must raise the same DecodingError; the body is printed to tell
  // which one did not.
  for (const std::string& body : std::vector<std::string>{
       std::string(""), std::string("not json"), std::string("{}"), std::string(R"({"graphs":{}})"),
        std::string(R"({"graphs":null})"),
        R"({"graphs":[)" + std::string(good) + R"(,{"id":"b","name":"B","text":"t","createdAt":"","updatedAt":""}]})",
        R"({"graphs":[)" + std::string(good) + R"(,{"id":"b","name":"B","text":"t","weighted":"yes","createdAt":"","updatedAt":""}]})",
        R"({"graphs":[{"id":1,"name":"A","text":"t","weighted":false,"createdAt":"","updatedAt":""}]})"})
    EXPECT_THROW(NativeGraphsSamplesCatalog::decode(body), EngineJSON::DecodingError) << body;
}

// The outcome of one fetch: the number of entries, or the failure's description.
std::string outcomeOf(QCoro::Task<std::vector<GraphsLibraryEntry>> task) {
  // The failure is raised again by waitFor. Exceptions of other types are not caught, so an
  // unexpected one fails the test instead of passing as an outcome.
  try {
    return std::to_string(testing::waitFor(std::move(task)).size()) + " entries";
  } catch (const HttpError& error) {
    return error.description();
  } catch (const EngineJSON::DecodingError&) {
    return "decoding error";
  }
}

TEST(NativeGraphsSamplesCatalog, FetchesFromTheServerEveryTimeAndAcceptsOnlySuccess) {
  const std::string refused = "The server's answer could not be used.";
  const std::string tooLarge = "The server's answer is too large.";
  // Blanks after the catalogue bring the body to the cap, and one past it.
  const QByteArray atCap = QByteArray(R"({"graphs": []})").leftJustified(NativeGraphsSamplesCatalog::maximumBodyBytes, ' ');
  struct Row {
    int status;
    QByteArray body;
    std::string outcome;
  };
  // Every 2xx status goes on to the decoder, so an empty 204 ends as a decoding error and not as a
  // refusal. Outside that range even a valid catalogue is refused. The size cap is inclusive: the
  // last two rows differ by one blank, and only the longer body is too large.
  const Row rows[] = {
      {200, R"({"graphs": []})", "0 entries"},
      {200, catalogue, "3 entries"},
      {299, catalogue, "3 entries"},
      {204, "", "decoding error"},
      {200, R"({"graph":[]})", "decoding error"},
      {304, catalogue, refused},
      {404, catalogue, refused},
      {500, catalogue, refused},
      {200, atCap, "0 entries"},
      {200, atCap + " ", tooLarge},
  };
  // Shared with the server's handler by reference, so it is declared before the server and tells
  // it which answer to give.
  std::size_t row = 0;
  LocalHttpServer server([&](const LocalHttpServer::Request&) {
    return LocalHttpServer::Response{rows[row].status, rows[row].body, {{"Content-Type", "application/json"}}};
  });
  HttpSession session({});
  // Only the scheme, host and port of the base address count.
  const QUrl base = server.url("/somewhere/else?x=1");
  // Advances the shared row instead of declaring its own, as the handler would otherwise keep
  // answering with the first one.
  for (row = 0; row < std::size(rows); ++row) {
    EXPECT_EQ(outcomeOf(NativeGraphsSamplesCatalog::fetch(session, base)), rows[row].outcome) << rows[row].status;
    // Exactly one more request per row: no answer is reused from an earlier fetch, and a failure
    // is not retried.
    ASSERT_EQ(server.requests().size(), row + 1);
    const auto& request = server.requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/public/graph-catalog");
    EXPECT_EQ(request.header("accept"), "application/json");
  }
  // The loop leaves row at 10, one past the table, so it must point to a valid row again before
  // the handler runs. Row 1 is the full catalogue.
  row = 1;
  EXPECT_EQ(testing::waitFor(NativeGraphsSamplesCatalog::fetch(session, base)), expectedEntries());
}

TEST(NativeGraphsSamplesCatalog, TheDefaultFetchUsesTheConfiguredAddressAndRefusesPlainHttpElsewhere) {
  QTemporaryDir settingsFolder;
  // Must run before the QSettings objects below are created, since setPath does not change
  // existing ones.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
  // A default-constructed QSettings needs an organisation name to find its storage. A name that is
  // already set is kept.
  if (QCoreApplication::organizationName().isEmpty()) QCoreApplication::setOrganizationName("ZelvoraTests");
  LocalHttpServer server([](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, catalogue, {}}; });
  // The refusal names the complete request address although the setting holds just the host, so
  // the path was joined before the address was judged.
  const std::pair<QString, std::string> rows[] = {
      {server.baseURL().toString(), "3 entries"},
      {"http://zelvora.org", "The web address must use https: http://zelvora.org/api/public/graph-catalog"},
  };
  for (const auto& [setting, outcome] : rows) {
    QSettings().setValue(WebServiceAddress::settingsKey, setting);
    EXPECT_EQ(outcomeOf(NativeGraphsSamplesCatalog::fetch()), outcome) << setting.toStdString();
  }
  // Counts the first row's fetch alone, as the refused address led to no request here.
  EXPECT_EQ(server.requests().size(), 1u);
  // Removes the test address so that later tests in the same process do not read it.
  QSettings().remove(WebServiceAddress::settingsKey);
}

} // namespace
} // namespace zelvora::native_graphs_samples_catalog_tests
