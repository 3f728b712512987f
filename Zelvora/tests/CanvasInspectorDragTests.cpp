// Dragging a floating inspector by its background: the clamp that keeps it in the visible part of
// its workspace and the drag state across drags, resizes and selections.
#include <gtest/gtest.h>

#include "Canvas/CanvasInspectorDrag.hpp"

namespace canvas_inspector_drag_tests {
namespace {

using Geometry = CanvasInspectorDrag::Geometry;

TEST(CanvasInspectorDrag, ClampsTheOriginIntoTheVisiblePartOfTheWorkspace) {
  struct Case {
    const char* name;
    Geometry geometry;
    QPointF desired;
    QPointF expected;
  };
  const Case cases[] = {
      {"workspace partly left of the window", {{-50, 0, 800, 600}, {200, 100}, {1000, 800}}, {10, 10}, {50, 10}},
      {"workspace partly above the window", {{0, -30, 800, 600}, {200, 100}, {1000, 800}}, {10, -5}, {10, 30}},
      {"unmeasured menu counts as 260 by 220", {{0, 0, 400, 300}, {0, 0}, {400, 300}}, {1000, 1000}, {140, 80}},
      {"window cuts the workspace's right side", {{100, 0, 800, 600}, {200, 100}, {500, 600}}, {390, 0}, {200, 0}},
      {"menu wider and taller than the visible part", {{-50, -20, 200, 100}, {300, 300}, {1000, 800}}, {90, 70}, {50, 20}},
      {"content size not yet reported", {{10, 10, 800, 600}, {200, 100}, {0, 0}}, {300, 200}, {0, 0}},
      {"inside already", {{0, 0, 800, 600}, {200, 100}, {800, 600}}, {120.5, 33.25}, {120.5, 33.25}},
  };
  for (const Case& c : cases) EXPECT_EQ(clampInspectorOrigin(c.desired, c.geometry), c.expected) << c.name;
}

TEST(CanvasInspectorDrag, FollowsOneSelectionFromBeginToDropAndAcrossResizes) {
  const Geometry wide{{0, 0, 800, 600}, {200, 100}, {800, 600}};
  CanvasInspectorDrag drag;

  drag.begin("node:a", {40, 40}, true);
  EXPECT_EQ(drag, CanvasInspectorDrag{});  // a hidden menu is not dragged
  drag.change({10, 10}, wide);
  EXPECT_FALSE(drag.position);  // no drag in progress

  drag.begin("node:a", {40, 40}, false);
  drag.change({30, -20}, wide);
  EXPECT_EQ(drag.position, QPointF(70, 20));
  drag.change({900, 900}, wide);  // the translation counts from the start of the drag
  EXPECT_EQ(drag.position, QPointF(600, 500));
  drag.end();
  EXPECT_FALSE(drag.origin);
  EXPECT_EQ(drag.position, QPointF(600, 500));

  drag.keepInside({{0, 0, 800, 600}, {200, 100}, {500, 400}});  // the window shrinks
  EXPECT_EQ(drag.position, QPointF(300, 300));

  drag.follow("node:a");
  EXPECT_EQ(drag.position, QPointF(300, 300));
  drag.follow("edge:e1");  // another selection is placed automatically again
  EXPECT_EQ(drag, (CanvasInspectorDrag{"edge:e1", std::nullopt, std::nullopt}));

  drag.begin("node:b", {5, 6}, false);
  EXPECT_EQ(drag, (CanvasInspectorDrag{"node:b", std::nullopt, QPointF(5, 6)}));
}

}  // namespace
}  // namespace canvas_inspector_drag_tests
