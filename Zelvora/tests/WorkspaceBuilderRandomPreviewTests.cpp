/*
 * Runs the preview widget over a real two-edge chain with a hand-driven clock and scripted draws.
 * Showing the widget prepares its cycle, activity and reduced motion decide whether it listens for
 * frames, and each frame advances the cycle and passes new edge opacities to the minigraph. The
 * tests step the clock, call frame() and compare the opacities by edge id.
 */
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "Builders/WorkspaceBuilderRandomPreview.hpp"
#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Text/CanvasTextMetrics.hpp"
#include "ChainWorkspace/NativeChainToolMinigraphView.hpp"
#include "support/ManualFrameClock.hpp"

namespace workspace_builder_random_preview_tests {
namespace {

// A drawn two-state chain whose two edges are the candidates, thresholds 0.3 and 0.9 in the
// first cycle.
WorkspaceBuilderRandomPreview::Fields fields(bool active, bool reducedMotion) {
  const ChainLabelWidthMeasure measure = [](const std::vector<std::string>& lines, double size) -> std::optional<double> {
    return CanvasTextMetrics::maximumWidth(lines, size);
  };
  WorkspaceBuilderRandomPreview::Fields fields;
  fields.snapshot = ChainCanvasProducer::snapshot(
      ChainTextParser::parse("directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1/2\nedge B A 1/2"),
      {"fraction", "show"}, std::nullopt, std::nullopt, false, std::nullopt, measure);
  // Each edge is a group of its own, and its 0 is a placeholder that the first draws replace.
  for (const auto& edge : fields.snapshot.edges) fields.candidates.push_back({0, {edge.id}});
  fields.active = active;
  fields.reducedMotion = reducedMotion;
  return fields;
}

std::function<double()> draws() {
  return [values = std::vector<double>{0.3, 0.9, 0.5, 0.25}, next = std::size_t(0)]() mutable {
    return values[next++ % values.size()];
  };
}

TEST(WorkspaceBuilderRandomPreview, SweepsWhileActiveAndHoldsTheRestingDensityUnderReducedMotion) {
  auto clock = std::make_shared<ManualFrameClock>();
  WorkspaceBuilderRandomPreview preview(fields(false, false), clock, draws());
  // Before it appears every edge is transparent.
  const auto drawn = fields(false, false).snapshot.edges;
  ASSERT_EQ(drawn.size(), 2u);
  // The ids come from a second snapshot of the same text, which works because parsing it again
  // yields the same ids.
  const std::string e1 = drawn[0].id;
  const std::string e2 = drawn[1].id;
  EXPECT_EQ(preview.minigraph().edgeOpacities, (std::map<std::string, double>{{e1, 0}, {e2, 0}}));
  preview.resize(200, 120);
  preview.show();
  // Inactive, the widget draws its cycle on showing but asks for no frames.
  EXPECT_FALSE(clock->linkRunning());
  EXPECT_NEAR(preview.cycle().resting, 0.6035377770745001, 1e-12);

  preview.update(fields(true, false));
  ASSERT_TRUE(clock->linkRunning());
  // Eight seconds in, the level is 1: both edges have faded in.
  for (int frame = 0; frame < 250; ++frame) {
    // 250 frames make 8.33 s, well inside the 27 s cycle, so no wrap draws new thresholds before
    // the checks below.
    clock->now += 1.0 / 30;
    clock->frame();
  }
  EXPECT_NEAR(preview.cycle().elapsed, 250.0 / 30, 1e-9);
  EXPECT_NEAR(preview.minigraph().edgeOpacities.at(e1), 1, 1e-6);
  EXPECT_NEAR(preview.minigraph().edgeOpacities.at(e2), 1, 1e-6);

  // Reduced motion stops the animation and shows the resting density at once: 0.3 < 0.6 < 0.9.
  preview.update(fields(true, true));
  EXPECT_FALSE(clock->linkRunning());
  EXPECT_EQ(preview.minigraph().edgeOpacities, (std::map<std::string, double>{{e1, 1}, {e2, 0}}));

  // Inactive, time away does not count.
  preview.update(fields(false, false));
  // Were the 50 s counted, the cycle would wrap twice: 8.33 + 50.05 - 54 = 4.38 s. Becoming active
  // again must restart the measuring of time, so that only the 0.05 s after it is added.
  clock->now += 50;
  preview.update(fields(true, false));
  clock->now += 0.05;
  clock->frame();
  EXPECT_NEAR(preview.cycle().elapsed, 250.0 / 30 + 0.05, 1e-9);
}

}  // namespace
}  // namespace workspace_builder_random_preview_tests
