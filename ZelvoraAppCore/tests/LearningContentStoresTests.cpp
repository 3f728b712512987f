/*
 * Checks that the stores for problems and reference chains ask the server once per item and keep
 * the outcome, whether it is a success or a failure. RoutedTestService answers by path, or holds a
 * request back until the test releases it, which lets a test start a second load while the first
 * is still open. The number of requests the server saw is the main evidence. The last two tests
 * need no server: they cover how a saved chain is found by name and how its preview is drawn.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Chain/ChainGraphError.hpp"
#include "Learning/ProblemsContentStore.hpp"
#include "Learning/ReferenceChainEmbedStore.hpp"
#include "Learning/ReferenceChainPreview.hpp"
#include "Web/EphemeralURLSession.hpp"
#include "support/EventLoop.hpp"
#include "support/RoutedTestService.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::learning_content_stores_tests {
namespace {

using CatalogState = ProblemsContentStore::CatalogState;
using DetailState = ProblemsContentStore::DetailState;
using EmbedState = ReferenceChainEmbedState;

// The number is inserted as raw JSON: the default carries its own quotes and is a string, while a
// bare 1 makes a JSON number and an entry that does not fit the record.
std::string entryJSON(const std::string& uuid, const std::string& slug, const std::string& number = "\"1\"") {
  return R"({"uuid":")" + uuid + R"(","slug":")" + slug + R"(","problemNumber":)" + number +
         R"(,"title":"T","category":"C","difficulty":"D","bodyHtml":"<p>x</p>","answerType":"number",)"
         R"("topics":["walks"],"relatedSlugs":[],"editorialStatus":"live"})";
}

class LearningContentStoresTest : public ::testing::Test {
protected:
  // Each call makes a new, empty store, but the service and its request count are shared within a
  // test.
  std::shared_ptr<ProblemsContentStore> problemsStore() {
    return std::make_shared<ProblemsContentStore>(ProblemsAPIClient(session, service.server.baseURL()));
  }
  std::shared_ptr<ReferenceChainEmbedStore> embedStore() {
    return std::make_shared<ReferenceChainEmbedStore>(ReferenceChainEmbedAPIClient(session, service.server.baseURL()));
  }

  testing::RoutedTestService service;
  // Declared after the service, so it is destroyed first and its transfers end before the server
  // does.
  std::shared_ptr<HttpSession> session = makeEphemeralURLSession();
};

TEST_F(LearningContentStoresTest, TheCatalogueIsRequestedOnceAndLookedUpByUuidOrSlug) {
  const auto store = problemsStore();
  EXPECT_EQ(store->catalogEntry("a"), std::nullopt);
  // Without the hold the first answer might arrive early, and the second call would then only show
  // that a finished load is not repeated.
  service.held = {"/api/public/problems"};
  auto first = store->loadCatalog();
  auto second = store->loadCatalog();
  // The request must have reached the server before there is anything for answerHeld to answer.
  ASSERT_TRUE(testing::spinUntil([&] { return service.server.requests().size() == 1; }));
  service.server.answerHeld({200, QByteArray::fromStdString("[" + entryJSON("u1", "a") + "," + entryJSON("a", "b") + "]"), {}});
  testing::waitFor(std::move(first));
  testing::waitFor(std::move(second));
  testing::waitFor(store->loadCatalog());
  EXPECT_EQ(service.server.requests().size(), 1u);

  ASSERT_EQ(store->catalogEntries().size(), 2u);
  // Both entries match "a", the first by its slug and the second by its uuid; the first one is
  // returned.
  EXPECT_EQ(store->catalogEntry("a")->uuid, "u1");
  EXPECT_EQ(store->catalogEntry("b")->uuid, "a");
  EXPECT_EQ(store->catalogEntry("c"), std::nullopt);
  const ProblemRecord record = store->catalogRecords().at(0);
  EXPECT_EQ(record.topics, std::vector<std::string>{"walks"});
  EXPECT_EQ(record.bodyHtml, "<p>x</p>");
  // The catalogue's entries carry neither hints nor a solution, so the record holds empty ones.
  EXPECT_TRUE(record.hints.empty());
  EXPECT_EQ(record.solutionHtml, "");

  // One entry that does not fit fails the catalogue for good.
  service.held.clear();
  service.routes["/api/public/problems"] = {200, QByteArray::fromStdString("[" + entryJSON("u1", "a", "1") + "]"), {}};
  const auto failing = problemsStore();
  testing::waitFor(failing->loadCatalog());
  testing::waitFor(failing->loadCatalog());
  EXPECT_EQ(*failing->catalogState(), CatalogState::failed());
  EXPECT_TRUE(failing->catalogRecords().empty());
  // One request came from the first store and one from the failing store, although that was loaded
  // twice: a failure is kept and not tried again.
  EXPECT_EQ(service.server.requests().size(), 2u);
}

TEST_F(LearningContentStoresTest, EachProblemDetailIsRequestedOnceAndA404IsNotFound) {
  const auto store = problemsStore();
  std::string detail = entryJSON("u1", "ruin");
  // Inserts before the closing brace, which is the last character, so the entry stays one JSON
  // object.
  detail.insert(detail.size() - 1, R"(,"hints":[],"solutionHtml":"")");
  service.routes["/api/public/problems/ruin"] = {200, QByteArray::fromStdString(detail), {}};
  service.routes["/api/public/problems/gone"] = {404, "", {}};
  service.routes["/api/public/problems/broken"] = {500, "", {}};
  auto loading = store->loadDetail("ruin");
  // The state is already set when loadDetail returns, before any answer has come.
  EXPECT_EQ(store->details()->at("ruin"), DetailState::loading());
  testing::waitFor(std::move(loading));
  for (int round = 0; round < 2; ++round)
    for (const char* slug : {"ruin", "gone", "broken"}) testing::waitFor(store->loadDetail(slug));
  // "ruin" is loaded three times, "gone" and "broken" twice each, with one request per slug. An
  // absent problem and a failed one both stay as they are.
  EXPECT_EQ(service.server.requests().size(), 3u);
  EXPECT_EQ(store->details()->at("ruin").record->slug, "ruin");
  EXPECT_EQ(store->details()->at("gone"), DetailState::notFound());
  EXPECT_EQ(store->details()->at("broken"), DetailState::failed());
}

TEST_F(LearningContentStoresTest, EachSectionsChainsAreRequestedOnceWhateverTheOutcome) {
  const auto store = embedStore();
  service.routes["/api/public/reference/sections/s1/chain-renders"] = {200, R"({"chains":[]})", {}};
  // The answer is valid JSON with status 200, but it has no "chains", so the section counts as
  // failed.
  service.routes["/api/public/reference/sections/s2/chain-renders"] = {200, R"({"other":[]})", {}};
  service.held = {"/api/public/reference/sections/s1/chain-renders"};
  auto first = store->load("s1");
  auto second = store->load("s1");
  ASSERT_TRUE(testing::spinUntil([&] { return service.server.requests().size() == 1; }));
  EXPECT_EQ(store->state("s1"), EmbedState::loading());
  service.server.answerHeld(service.routes["/api/public/reference/sections/s1/chain-renders"]);
  testing::waitFor(std::move(first));
  testing::waitFor(std::move(second));
  EXPECT_EQ(store->state("s1"), EmbedState::loaded({}));

  // The path of "s1" is still held here, so a second request for it would find no answer. The loop
  // can end only because the store keeps its first result.
  for (int round = 0; round < 2; ++round)
    for (const char* section : {"s1", "s2", ""}) testing::waitFor(store->load(section));
  EXPECT_EQ(service.server.requests().size(), 2u);
  EXPECT_EQ(store->state("s2"), EmbedState::failed());
  // The empty name fails without a request: the two counted above belong to "s1" and "s2".
  EXPECT_EQ(store->state(""), EmbedState::failed());
  // A section that was never asked for reads as loading, the same as one under way.
  EXPECT_EQ(store->state("never"), EmbedState::loading());
}

TEST(ReferenceChainEmbedState, TheLastChainWithTheNameWins) {
  // Names are compared without regard to case or surrounding blanks, so the second entry has the
  // same name as the first and replaces it.
  const EmbedState state = EmbedState::loaded(
      {{"Walk", "first", "hide"}, {" walk\n", "second", "hide"}, {"Ruin", "third", "hide"}});
  EXPECT_EQ(state.savedChain("WALK")->text, "second");
  EXPECT_EQ(state.savedChain("  ruin ")->text, "third");
  EXPECT_EQ(state.savedChain("walks"), std::nullopt);
  EXPECT_EQ(EmbedState::loading().savedChain("Walk"), std::nullopt);
  EXPECT_EQ(EmbedState::failed().savedChain("Walk"), std::nullopt);
}

TEST(ReferenceChainPreview, DrawsTheChainWithTheGivenDisplay) {
  const ReferenceSavedChain chain{"Walk", "directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1/3\nedge A A 2/3\nedge B A 1",
                                  "fraction"};
  // Stands in for real font metrics with half the font size per character: four characters at size
  // 10 are 20 wide.
  const ChainLabelWidthMeasure measure = [](const std::vector<std::string>& lines, double fontSize) {
    return std::optional(static_cast<double>(lines.empty() ? 0 : lines[0].size()) * fontSize * 0.5);
  };
  const struct {
    const char* display;
    const char* drawn;
    const char* label;
  } cases[] = {{"hide", "hide", ""}, {"percent", "decimal", "0.33"}, {"fraction", "fraction", "1/3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    // The display passed in decides, not the one saved with the chain: the chain says "fraction",
    // yet "hide" draws an empty label. "percent" is drawn as a decimal, so 1/3 becomes 0.33.
    const ReferenceChainPreview preview(chain, c.display, measure);
    EXPECT_EQ(preview.snapshot.probabilityDisplay, c.drawn);
    EXPECT_EQ(preview.snapshot.selfLoopDisplay, "show");
    EXPECT_EQ(preview.snapshot.nodes.size(), 2u);
    ASSERT_EQ(preview.snapshot.edges.size(), 3u);
    EXPECT_EQ(preview.snapshot.edges[0].label.lines, std::vector<std::string>{c.label});
  }

  // The edge names a node that was never declared. The constructor throws instead of drawing the
  // rest.
  try {
    (void)ReferenceChainPreview({"Bad", "directed\ncartesian\nnode A 0 0\nedge A Q 1", "hide"}, "hide", measure);
    ADD_FAILURE() << "a chain that does not parse was drawn";
  } catch (const ChainGraphError& error) {
    EXPECT_TRUE(error.message().starts_with("Line ")) << error.message();
  }
}

} // namespace
} // namespace zelvora::learning_content_stores_tests
