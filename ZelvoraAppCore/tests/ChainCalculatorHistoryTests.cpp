/*
 * Drives the undo and redo history with plain strings, so that stack contents can be compared
 * directly. The helpers record and step work mostly on the "mixing" key, while each test builds
 * its own History with a limit. The tests follow a value from the current slot to the undo stack,
 * across to redo and back, and check what merges, trims or clears these stacks.
 */
#include "Dynamics/ChainCalculatorHistory.hpp"

#include <gtest/gtest.h>

namespace zelvora::chain_calculator_history_tests {
namespace {

// Values are texts whose identity is the text itself.
using History = ChainCalculatorHistory<std::string, std::string>;
const History::IdentityOf identity = [](const std::string& value) { return value; };

void record(History& history, const std::string& value, const std::string& key = "mixing") {
  history.record(key, value, value);
}

std::optional<std::string> step(History& history, bool redo, const std::string& shown) {
  return history.undoOrRedo(redo, "mixing", shown, shown, identity);
}

// While field stays "epsilon", typing "1", "1/", "1/8" pushes just the "" from before the typing.
// Moving to "steps" pushes "1/8", and clearing the field makes "x" a step of its own.
TEST(ChainCalculatorHistory, ChangesInOneActiveFieldFormOneStep) {
  History history(200);
  record(history, "");
  history.field = "epsilon";
  for (const char* typed : {"1", "1/", "1/8"}) record(history, typed);
  ASSERT_EQ(history.entries().at(0).undo, std::vector<std::string>{""});

  history.field = "steps";
  record(history, "1/8 n");
  history.clearActiveField();
  record(history, "x");
  EXPECT_EQ(history.entries().at(0).undo, (std::vector<std::string>{"", "1/8", "1/8 n"}));

  EXPECT_EQ(step(history, false, "x"), "1/8 n");
  EXPECT_EQ(history.availability("mixing", "1/8 n"), (History::Availability{true, true}));
  // A shown text that differs from the recorded current value can still be undone, but redo is not
  // offered for it.
  EXPECT_EQ(history.availability("mixing", "typed"), (History::Availability{true, false}));
  EXPECT_EQ(step(history, true, "1/8 n"), "x");

  record(history, "x");  // same identity: nothing pushed, redo kept
  EXPECT_EQ(history.entries().at(0).undo.size(), 3u);
}

// No field is active here, so each record pushes the previous value: five values push 1 to 4, and
// the limit of 2 leaves 3 and 4.
TEST(ChainCalculatorHistory, LimitKeepsTheNewestEntries) {
  History history(2);
  for (const char* value : {"1", "2", "3", "4", "5"}) record(history, value);
  EXPECT_EQ(history.entries().at(0).undo, (std::vector<std::string>{"3", "4"}));

  // Undo and redo push without trimming.
  history.restore({{"mixing", "c", {"u1", "u2", "u3"}, {"r1", "r2", "r3"}}}, "g", identity);
  const auto restored = history.entries().at(0);
  EXPECT_EQ(restored.undo, (std::vector<std::string>{"u2", "u3"}));
  EXPECT_EQ(restored.redo, (std::vector<std::string>{"r2", "r3"}));
  // Redo takes the back of its stack, "r3", and pushes "c" onto undo, which then holds three
  // entries despite the limit of 2.
  EXPECT_EQ(step(history, true, "c"), "r3");
  EXPECT_EQ(history.entries().at(0).undo.size(), 3u);
}

TEST(ChainCalculatorHistory, EmptyUndoChangesNothing) {
  History history(200);
  record(history, "a");
  EXPECT_EQ(history.availability("mixing", "a"), History::Availability());
  EXPECT_EQ(step(history, false, "a"), std::nullopt);
  const auto entry = history.entries().at(0);
  EXPECT_EQ(entry.current, "a");
  EXPECT_TRUE(entry.undo.empty() && entry.redo.empty());
  // A key that was never recorded gives nullopt too.
  EXPECT_EQ(history.undoOrRedo(false, "kemeny", "k", "k", identity), std::nullopt);
}

TEST(ChainCalculatorHistory, SignatureAndOrder) {
  History history(200);
  EXPECT_TRUE(history.updateSignature("g1"));
  record(history, "m");
  record(history, "k", "kemeny");
  record(history, "m2");
  EXPECT_FALSE(history.updateSignature("g1"));
  std::vector<std::string> keys;
  for (const auto& entry : history.entries()) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"mixing", "kemeny"}));

  // A repeated key keeps its first position but takes its last value, so "kemeny" stays ahead of
  // "mixing" and holds "c".
  history.restore({{"kemeny", "a", {}, {}}, {"mixing", "b", {"u"}, {}}, {"kemeny", "c", {}, {}}}, "g2", identity);
  keys.clear();
  for (const auto& entry : history.entries()) keys.push_back(entry.key + "=" + entry.current);
  EXPECT_EQ(keys, (std::vector<std::string>{"kemeny=c", "mixing=b"}));
  EXPECT_EQ(history.availability("mixing", "b"), (History::Availability{true, false}));
  EXPECT_EQ(history.availability("kemeny", "c"), (History::Availability{false, false}));

  // A new signature drops the stored entries, whereas repeating "g1" above left them in place.
  EXPECT_TRUE(history.updateSignature("g3"));
  EXPECT_FALSE(history.hasHistory());
}

} // namespace
} // namespace zelvora::chain_calculator_history_tests
