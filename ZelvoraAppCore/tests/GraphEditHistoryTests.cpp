/*
 * Drives an undo/redo history with ints and strings, and the edit group that remembers the state
 * from before a gesture. Entries enter through record or restore, step trades one for its
 * counterpart on the other stack, and recording a new entry drops the redo entries. Within a test
 * the calls build on one another, so later expectations depend on earlier ones.
 */
#include "Workspace/GraphEditGroup.hpp"
#include "Workspace/GraphEditHistory.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvora::graph_edit_history_tests {
namespace {

// Both ends count: 2 to 201 gives 201 - 2 + 1 = 200 values.
std::vector<int> numbers(int from, int to) {
  std::vector<int> values(static_cast<std::size_t>(to - from + 1));
  std::iota(values.begin(), values.end(), from);
  return values;
}

TEST(GraphEditHistory, KeepsTheNewestEntriesUpToItsLimit) {
  GraphEditHistory<int> history(200);
  for (int entry = 1; entry <= 201; ++entry) history.record(entry);
  EXPECT_EQ(history.undoStack(), numbers(2, 201));

  history.restore(numbers(1, 250), numbers(1, 3));
  EXPECT_EQ(history.undoStack(), numbers(51, 250));
  EXPECT_EQ(history.redoStack(), numbers(1, 3));
  history.record(0);
  EXPECT_FALSE(history.canRedo());

  // A negative limit behaves like zero: even restore keeps nothing.
  GraphEditHistory<int> none(-1);
  none.restore({1, 2}, {3});
  EXPECT_FALSE(none.canUndo());
  EXPECT_FALSE(none.canRedo());
}

TEST(GraphEditHistory, StepsMoveTheCounterpartToTheOtherStack) {
  GraphEditHistory<std::string> history(2);
  const auto counterpart = [](const std::string& entry) { return "after " + entry; };
  const auto apply = [](const std::string& entry) { return entry.size(); };
  EXPECT_EQ(history.step(true, counterpart, apply), std::nullopt);

  history.record("a");
  history.record("bb");
  EXPECT_EQ(history.step(true, counterpart, apply), 2u);
  EXPECT_EQ(history.stacks(), (std::pair<std::vector<std::string>, std::vector<std::string>>{{"a"}, {"after bb"}}));

  // An apply that throws must leave both stacks as they were, so the same redo can be tried again.
  EXPECT_THROW(history.step(false, counterpart, [](const std::string&) -> int { throw std::runtime_error("Invalid JSON."); }),
               std::runtime_error);
  EXPECT_EQ(history.stacks(), (std::pair<std::vector<std::string>, std::vector<std::string>>{{"a"}, {"after bb"}}));

  EXPECT_EQ(history.step(false, counterpart, apply), 8u);
  EXPECT_EQ(history.stacks(), (std::pair<std::vector<std::string>, std::vector<std::string>>{{"a", "after after bb"}, {}}));
  // The last redo entry is taken first: "y", then "x".
  history.restore({}, {"x", "y"});
  history.step(false, counterpart, apply);
  history.step(false, counterpart, apply);
  EXPECT_EQ(history.undoStack(), (std::vector<std::string>{"after y", "after x"}));
}

TEST(GraphEditGroup, HandsOutTheStateFromBeforeTheGestureOnce) {
  GraphEditGroup<std::string> group;
  EXPECT_FALSE(group.isActive());
  EXPECT_EQ(group.takeInitial(), std::nullopt);

  group.begin("before");
  group.begin("during");
  EXPECT_TRUE(group.isActive());
  EXPECT_EQ(group.takeInitial(), "before");
  EXPECT_EQ(group.takeInitial(), std::nullopt);
  // Taking the state does not end the gesture, so a begin before reset stores nothing.
  group.begin("again");
  EXPECT_EQ(group.takeInitial(), std::nullopt);

  group.reset();
  EXPECT_FALSE(group.isActive());
  group.begin("next");
  EXPECT_EQ(group.takeInitial(), "next");
}

} // namespace
} // namespace zelvora::graph_edit_history_tests
