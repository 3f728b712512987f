// Which holders of a shared snapshot count as holding the same drawing: a revision stands for one
// stored drawing, a change always stores another, and equality still compares drawings in full.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Canvas/SharedChainCanvasSnapshot.hpp"

namespace shared_chain_canvas_snapshot_test {
namespace {

ChainCanvasSnapshot withNode(const std::string& id, double x) {
  ChainCanvasSnapshot snapshot;
  snapshot.text = "directed";
  snapshot.nodes = {{id, id, x, 0, false, 0.27}};
  return snapshot;
}

TEST(SharedChainCanvasSnapshot, CopiesShareTheDrawingAndEveryChangeIsStoredUnderANewRevision) {
  SharedChainCanvasSnapshot held(withNode("a", 0));
  const SharedChainCanvasSnapshot copy = held;
  EXPECT_EQ(&*copy, &*held);
  EXPECT_TRUE(copy.sameRevision(held));

  std::set<std::uint64_t> revisions{0, held.revision()};
  const struct Step {
    const char* change;
    void (*make)(SharedChainCanvasSnapshot&);
    bool sameDrawing;
  } steps[] = {
      {"an edit", [](SharedChainCanvasSnapshot& s) { s.edit([](ChainCanvasSnapshot& d) { d.nodes[0].x = 2; }); }, false},
      {"an edit that changes nothing", [](SharedChainCanvasSnapshot& s) { s.edit([](ChainCanvasSnapshot&) {}); }, true},
      {"an equal drawing assigned", [](SharedChainCanvasSnapshot& s) { s = withNode("a", 2); }, true},
      {"another drawing assigned", [](SharedChainCanvasSnapshot& s) { s = withNode("b", 2); }, false},
      // The drawing let go, so that the next may be stored where it was.
      {"a drawing stored after the last was freed",
       [](SharedChainCanvasSnapshot& s) {
         s = SharedChainCanvasSnapshot();
         s = withNode("c", 5);
       },
       false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    const SharedChainCanvasSnapshot before = held;
    const ChainCanvasSnapshot drawnBefore = *held;
    step.make(held);
    EXPECT_TRUE(revisions.insert(held.revision()).second) << "a revision handed out again";
    EXPECT_FALSE(held.sameRevision(before));
    // The holder kept from before still holds the drawing it had.
    EXPECT_EQ(*before, drawnBefore);
    EXPECT_EQ(held == before, step.sameDrawing);
    EXPECT_EQ(held == drawnBefore, step.sameDrawing);
  }

  EXPECT_EQ(copy, withNode("a", 0));
  EXPECT_EQ(SharedChainCanvasSnapshot().revision(), 0u);
  EXPECT_EQ(&*SharedChainCanvasSnapshot(), &*SharedChainCanvasSnapshot());
  EXPECT_EQ(SharedChainCanvasSnapshot(), SharedChainCanvasSnapshot(ChainCanvasSnapshot()));
}

// A holder moved from, by construction or assignment, is a new holder again: it no longer counts as
// holding the drawing it gave away, nor as the same revision as its new holder, and reads as the
// empty snapshot.
TEST(SharedChainCanvasSnapshot, AHolderMovedFromIsANewHolder) {
  const struct {
    const char* move;
    SharedChainCanvasSnapshot (*make)(SharedChainCanvasSnapshot&);
  } moves[] = {
      {"construction", [](SharedChainCanvasSnapshot& from) { return SharedChainCanvasSnapshot(std::move(from)); }},
      {"assignment",
       [](SharedChainCanvasSnapshot& from) {
         SharedChainCanvasSnapshot to(withNode("b", 1));
         to = std::move(from);
         return to;
       }},
  };
  for (const auto& [move, make] : moves) {
    SCOPED_TRACE(move);
    SharedChainCanvasSnapshot from(withNode("a", 0));
    const std::uint64_t revision = from.revision();
    const SharedChainCanvasSnapshot to = make(from);
    EXPECT_EQ(to.revision(), revision);
    EXPECT_EQ(to, withNode("a", 0));
    EXPECT_FALSE(from.sameRevision(to));
    ASSERT_EQ(from.revision(), 0u);
    EXPECT_EQ(&*from, &*SharedChainCanvasSnapshot());
    EXPECT_NE(from, to);
    EXPECT_TRUE(from.sameRevision(SharedChainCanvasSnapshot()));
  }
}

}  // namespace
}  // namespace shared_chain_canvas_snapshot_test
