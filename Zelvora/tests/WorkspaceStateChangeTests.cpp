// Which states of a document count as a change once their viewports are set aside.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Shell/WorkspaceStateChange.hpp"

namespace workspace_state_change_tests {
namespace {

struct State {
  std::optional<int> viewport;
  std::string name;
  std::string graph;
  friend bool operator==(const State&, const State&) = default;
};

TEST(WorkspaceStateChange, OnlyStatesThatDifferButForTheirViewportsAreChanges) {
  const struct Step {
    State state;
    bool changed;
  } steps[] = {
      {{std::nullopt, "a", "g"}, false},  // the first state seen
      {{4, "a", "g"}, false},             // a viewport set
      {{7, "a", "g"}, false},             // and moved
      {{7, "b", "g"}, true},              // a name with the same viewport
      {{std::nullopt, "b", "g"}, false},  // the viewport let go
      {{2, "b", "h"}, true},              // another graph and viewport at once
      {{2, "b", "h"}, false},             // the same again
      {{2, "a", "g"}, true},              // back to an earlier state
  };
  WorkspaceStateChange<State> change;
  int step = 0;
  for (const Step& s : steps) EXPECT_EQ(change.changed(s.state), s.changed) << "step " << step++;
}

}  // namespace
}  // namespace workspace_state_change_tests
