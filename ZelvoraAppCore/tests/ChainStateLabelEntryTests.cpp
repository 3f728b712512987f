/*
 * Checks the text entry used to pick a state by its name while a step, identified by a key, is
 * waiting for one. configure sets the step and its eligible states, updateQuery narrows them to
 * candidates, and activate or moveActive puts a highlight on one. submission then turns the text
 * and highlight into a selection, the end of a set, or nothing. Query, candidates, highlight,
 * invalid flag and focus request are published values, read here by dereferencing.
 */
#include "Tools/ChainStateLabelEntry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvora::chain_state_label_entry_tests {
namespace {

using Node = ChainStateLabelEntry::Node;
using Submission = ChainStateLabelEntry::Submission;

// IDs follow the position in the list, so an expected "s1" below means the second name, even where
// names repeat.
std::vector<Node> states(std::vector<std::string> names) {
  std::vector<Node> nodes;
  for (std::size_t index = 0; index < names.size(); ++index)
    nodes.push_back({"s" + std::to_string(index), names[index], double(index), 0, false, 0.27});
  return nodes;
}

std::vector<std::string> names(const std::vector<Node>& nodes) {
  std::vector<std::string> result;
  for (const Node& node : nodes) result.push_back(node.name);
  return result;
}

TEST(ChainStateLabelEntry, CandidatesBeginWithTheExactQuery) {
  ChainStateLabelEntry entry;
  entry.configure("start", false, states({"A1", "a2", "B", "A1 "}));
  // Matching is by prefix, with case and blanks significant: "A1 " does not match "A1". An empty
  // query offers nothing, although every name begins with it.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"A", {"A1", "A1 "}}, {"a", {"a2"}}, {"A1x", {}}, {"A1 ", {"A1 "}}, {"", {}}, {"b", {}}};
  for (const auto& [query, expected] : cases) {
    entry.updateQuery(query);
    EXPECT_EQ(names(*entry.candidates()), expected) << query;
  }
  // Without a waiting step nothing is offered.
  entry.configure(std::nullopt, false, states({"A1"}));
  entry.updateQuery("A");
  EXPECT_TRUE(entry.candidates()->empty());
  EXPECT_TRUE(entry.eligible().empty());
}

TEST(ChainStateLabelEntry, HighlightFollowsItsStateWhileItMatches) {
  ChainStateLabelEntry entry;
  entry.configure("target", false, states({"ab", "abc", "abd", "x"}));
  entry.updateQuery("ab");
  // Typing does not highlight a candidate by itself; -1 stands for no highlight.
  EXPECT_EQ(*entry.activeIndex(), -1);
  entry.activate(1);
  entry.activate(7);  // outside the list: ignored
  EXPECT_EQ(*entry.activeIndex(), 1);
  // The highlight belongs to the state and not to the position: abc moves from index 1 to 0 as the
  // list shrinks and stays highlighted.
  entry.updateQuery("abc");
  EXPECT_EQ(names(*entry.candidates()), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(*entry.activeIndex(), 0);
  // abc no longer matches, so the highlight is dropped and does not pass to abd, which now sits at
  // the same index.
  entry.updateQuery("abd");
  EXPECT_EQ(*entry.activeIndex(), -1);
}

TEST(ChainStateLabelEntry, MovingTheHighlight) {
  struct Case {
    std::int64_t from;
    bool forward;
    std::int64_t to;
  };
  // From no highlight, forward goes to the first of the three candidates and back goes to the
  // last. At either end the highlight stays put and does not wrap.
  const Case cases[] = {{-1, true, 0}, {-1, false, 2}, {0, true, 1}, {2, true, 2}, {0, false, 0}, {1, false, 0}};
  for (const Case& c : cases) {
    ChainStateLabelEntry entry;
    entry.configure("k", false, states({"s", "sa", "sb"}));
    entry.updateQuery("s");
    entry.activate(c.from);
    int published = 0;
    // Subscribing after activate keeps that call out of the count.
    const Subscription subscription = entry.activeIndex().subscribe([&](const std::int64_t&) { ++published; });
    EXPECT_TRUE(entry.moveActive(c.forward));
    EXPECT_EQ(*entry.activeIndex(), c.to) << c.from << (c.forward ? " forward" : " back");
    EXPECT_EQ(published, 2);  // the current value, then the move, even to the same place
  }
  ChainStateLabelEntry empty;
  // No query was typed, so there are no candidates, and the move is refused.
  empty.configure("k", false, states({"s"}));
  EXPECT_FALSE(empty.moveActive(true));
  EXPECT_EQ(*empty.activeIndex(), -1);
}

TEST(ChainStateLabelEntry, Submissions) {
  struct Case {
    const char* name;
    bool hasKey;
    bool isSet;
    std::vector<std::string> eligible;
    const char* query;
    std::int64_t highlight;
    Submission expected;
    bool invalid;
  };
  // A highlighted candidate wins over the text. Without one the whole name must match exactly, so
  // "A1" picks s1 although A10 comes first and also begins with it. Of two equal names the first
  // is taken. The flag is raised only when a step is waiting and nonempty text names no state; an
  // empty query is not a mistake.
  const Case cases[] = {
      {"empty query of a set", true, true, {"A"}, "", -1, Submission::finishSet(), false},
      {"empty query of one state", true, false, {"A"}, "", -1, Submission::none(), false},
      {"no waiting step", false, true, {"A"}, "A", -1, Submission::none(), false},
      {"highlighted candidate", true, false, {"Ab", "Ac"}, "A", 1, Submission::select("s1"), false},
      {"exact name among prefixes", true, false, {"A10", "A1", "A12"}, "A1", -1, Submission::select("s1"), false},
      {"prefix only", true, false, {"A10", "A12"}, "A1", -1, Submission::none(), true},
      {"same name twice", true, false, {"B", "A", "A"}, "A", -1, Submission::select("s1"), false},
      {"trailing blank", true, false, {"A"}, "A ", -1, Submission::none(), true},
      {"name with the blank", true, false, {"A", "A "}, "A ", -1, Submission::select("s1"), false},
      {"other case", true, false, {"a"}, "A", -1, Submission::none(), true},
  };
  for (const Case& c : cases) {
    ChainStateLabelEntry entry;
    entry.configure("k", c.isSet, states(c.eligible));
    entry.updateQuery(c.query);
    entry.activate(c.highlight);
    // The key is withdrawn last, so the row covers a step that ends after text was entered.
    if (!c.hasKey) entry.configure(std::nullopt, c.isSet, states(c.eligible));
    // submission also sets the invalid flag, so it has to run before the flag is read.
    EXPECT_EQ(entry.submission(), c.expected) << c.name;
    EXPECT_EQ(*entry.isInvalid(), c.invalid) << c.name;
  }
}

TEST(ChainStateLabelEntry, ConfiguringSteps) {
  ChainStateLabelEntry entry;
  std::vector<std::string> queries;
  int focusPublications = 0, willChange = 0;
  // Subscribers receive the current value at once, so queries starts with the empty text and the
  // focus count starts at one.
  const Subscription querySubscription = entry.query().subscribe([&](const std::string& q) { queries.push_back(q); });
  const Subscription focusSubscription = entry.focusRequest().subscribe([&](const std::int64_t&) { ++focusPublications; });
  const Subscription objectSubscription = entry.objectWillChange().add([&] { ++willChange; });

  entry.configure("start", false, states({"A", "B"}));
  EXPECT_EQ(*entry.focusRequest(), 1);
  entry.updateQuery("Z");
  EXPECT_EQ(entry.submission(), Submission::none());
  EXPECT_TRUE(*entry.isInvalid());

  // The same step again keeps the text and the flag and only refreshes the states.
  entry.configure("start", true, states({"Zed"}));
  EXPECT_EQ(*entry.query(), "Z");
  EXPECT_TRUE(*entry.isInvalid());
  EXPECT_TRUE(entry.isSet());
  EXPECT_EQ(names(*entry.candidates()), (std::vector<std::string>{"Zed"}));
  EXPECT_EQ(*entry.focusRequest(), 1);

  // A new step clears the text and the flag and asks for focus once.
  entry.configure("target", false, states({"A"}));
  EXPECT_EQ(*entry.query(), "");
  EXPECT_FALSE(*entry.isInvalid());
  EXPECT_EQ(*entry.focusRequest(), 2);

  // No step: nothing eligible, no focus request; clearing an already empty text publishes nothing.
  entry.configure(std::nullopt, false, states({"A"}));
  EXPECT_EQ(entry.key(), std::nullopt);
  EXPECT_TRUE(entry.eligible().empty() && entry.candidates()->empty());
  EXPECT_EQ(*entry.focusRequest(), 2);
  // A focus request is ignored when no step is waiting.
  entry.requestFocus();
  EXPECT_EQ(*entry.focusRequest(), 2);
  // These are the initial text, the typed Z and the clearing by the "target" step.
  EXPECT_EQ(queries, (std::vector<std::string>{"", "Z", ""}));
  // The three values are the initial 0, then 1 for "start" and 2 for "target".
  EXPECT_EQ(focusPublications, 3);
  EXPECT_GT(willChange, 0);
}

TEST(ChainStateLabelEntry, ChecksAndResets) {
  ChainStateLabelEntry entry;
  EXPECT_FALSE(entry.validateName("s0"));  // no waiting step
  EXPECT_TRUE(*entry.isInvalid());
  entry.reset();
  EXPECT_FALSE(*entry.isInvalid());
  // With no step waiting, a reset clears the flag but does not ask for focus.
  EXPECT_EQ(*entry.focusRequest(), 0);

  entry.configure("k", true, states({"A", "B"}));
  // The argument is a state ID, not a displayed name: the names here are A and B, and s1 is the ID
  // of B. A successful check also lowers the flag raised earlier.
  EXPECT_TRUE(entry.validateName("s1"));
  EXPECT_FALSE(*entry.isInvalid());
  EXPECT_FALSE(entry.validateName("s9"));
  EXPECT_TRUE(*entry.isInvalid());
  entry.updateQuery("A");
  entry.activate(0);
  entry.reset();
  EXPECT_EQ(*entry.query(), "");
  EXPECT_EQ(*entry.activeIndex(), -1);
  EXPECT_TRUE(entry.candidates()->empty());
  // One request came from configure and the second from reset, because the step is still waiting
  // after a reset.
  EXPECT_EQ(*entry.focusRequest(), 2);
}

} // namespace
} // namespace zelvora::chain_state_label_entry_tests
