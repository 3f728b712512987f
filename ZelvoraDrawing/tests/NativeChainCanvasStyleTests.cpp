/*
 * Tests chain drawing styles and the presentation made for a minigraph, as plain values and
 * without drawing anything. The style tests pin the built-in colours, the variant with a
 * transparent background and the colours used where optional ones are absent. The minigraph tests
 * pass different focus arguments for the same three nodes and check which nodes and edges are
 * dimmed or ringed. Many checks compare whole values, so they depend on equality taking in the
 * fields the tests change.
 */
#include <gtest/gtest.h>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"

namespace native_chain_canvas_style_tests {
namespace {

const CanvasColor white{1, 1, 1, 1};
const CanvasColor clear{0, 0, 0, 0};

// Clearing the background must not make the states see-through, or edges would show inside their
// circles. Node fill and surface therefore stay opaque.
TEST(NativeChainCanvasStyle, TransparentBackgroundKeepsAnOpaqueNodeInterior) {
  const NativeChainCanvasStyle light = NativeChainCanvasStyle::light().withTransparentBackground();
  EXPECT_EQ(light.nodeFill, white);
  EXPECT_EQ(light.surface, white);
  EXPECT_EQ(light.background, clear);
  // Applying it twice changes nothing: the second pass must not take the already clear background
  // as the node colour.
  EXPECT_EQ(light.withTransparentBackground(), light);

  const CanvasColor darkGrey{18.0 / 255, 18.0 / 255, 18.0 / 255, 1};
  const NativeChainCanvasStyle dark = NativeChainCanvasStyle::dark().withTransparentBackground();
  EXPECT_EQ(dark.nodeFill, darkGrey);
  EXPECT_EQ(dark.surface, darkGrey);

  NativeChainCanvasStyle filled = NativeChainCanvasStyle::light();
  filled.nodeFill = CanvasColor{0.5, 0.5, 0.5, 1};
  const NativeChainCanvasStyle clearFilled = filled.withTransparentBackground();
  // A node fill set by hand survives, while the surface still gets the opaque white of the light
  // style.
  EXPECT_EQ(clearFilled.nodeFill, (CanvasColor{0.5, 0.5, 0.5, 1}));
  EXPECT_EQ(clearFilled.surface, white);
}

TEST(NativeChainCanvasStyle, BuiltInStylesAndBuilderPreview) {
  const NativeChainCanvasStyle& light = NativeChainCanvasStyle::light();
  // This is 0.78 * 209 / 255, and the green is 0.78 * 31 / 255: the cut red darkened to 78
  // percent. The comparison is exact, so even a reordering of the arithmetic may break it.
  EXPECT_EQ(light.cutStroke->red, 0.6392941176470588);
  EXPECT_EQ(light.cutStroke->green, 0.09482352941176471);
  EXPECT_EQ(NativeChainCanvasStyle::dark().cutStroke->red, 0.8520784313725489);
  EXPECT_EQ(NativeChainCanvasStyle::dark().cutStroke->green, 0.2796862745098039);
  EXPECT_EQ(light.grid.alpha, 0.12 * 0.78);
  EXPECT_FALSE(NativeChainCanvasStyle::dark().minigraphHighlightStroke);

  const NativeChainCanvasStyle preview = NativeChainCanvasStyle::builderPreview(false);
  // Starting from light means that a field not listed here has to be unchanged in the preview.
  NativeChainCanvasStyle expected = light;
  expected.graph = expected.text = CanvasColor{5.0 / 255, 5.0 / 255, 5.0 / 255, 1};
  expected.background = clear;
  expected.nodeFill = expected.surface = white;
  EXPECT_EQ(preview, expected);
  EXPECT_EQ(preview.minigraphHighlightStrokeWidth, 0.03);
  EXPECT_EQ(NativeChainCanvasStyle::builderPreview(true).graph, (CanvasColor{235.0 / 255, 235.0 / 255, 235.0 / 255, 1}));

  // Absent colours resolve to other colours of the style, never to transparency.
  NativeChainCanvasStyle bare = light;
  bare.cutFill.reset();
  bare.cutStroke.reset();
  bare.minigraphHighlightStrokeWidth.reset();
  EXPECT_EQ(bare.cutFillColor(), (CanvasColor{209.0 / 255, 31.0 / 255, 31.0 / 255, 0.13}));
  // The absent stroke is derived from the red of the cut fill, again at 78 percent but fully
  // opaque, although the fill itself has an alpha of only 0.13.
  EXPECT_DOUBLE_EQ(bare.cutStrokeColor().red, 0.78 * 209 / 255);
  EXPECT_EQ(bare.cutStrokeColor().alpha, 1);
  EXPECT_EQ(bare.minigraphHighlightWidth(), 0.055);
  EXPECT_EQ(bare.edgeColor(), light.graph);

  NativeChainCanvasStyle shortHalo = light;
  // The list of halo opacities alone is enough to make two styles unequal.
  shortHalo.minigraphHaloOpacities = {0.92, 0.7};
  EXPECT_NE(shortHalo, light);
}

// Positions are left at their defaults, because the minigraph presentation is checked here by node
// id alone.
ChainCanvasSnapshot threeNodes() {
  ChainCanvasSnapshot snapshot;
  for (const char* id : {"a", "b", "c"}) snapshot.nodes.push_back({.id = id, .name = id, .fontSize = 0.3});
  return snapshot;
}

TEST(NativeChainCanvasPresentation, Minigraph) {
  const ChainCanvasSnapshot snapshot = threeNodes();
  NativeChainCanvasPresentation withoutGrid;
  withoutGrid.showGrid = false;
  // With the last argument false the focus and the edge values are ignored, and only the grid is
  // switched off.
  EXPECT_EQ(NativeChainCanvasPresentation::minigraph(snapshot, "a", "b", {{"e1", 0.4}}, false), withoutGrid);

  // Edge values apply without a focus too, but nothing is highlighted and no node or edge is
  // dimmed.
  const NativeChainCanvasPresentation unfocused = NativeChainCanvasPresentation::minigraph(snapshot, {}, {}, {{"e1", 0.4}}, true);
  EXPECT_EQ(unfocused.edgeAnnotations.at("e1"), (NativeChainEdgeAnnotation{std::nullopt, 0, 0.4}));
  EXPECT_EQ(unfocused.minigraphHighlightIDs, std::set<std::string>{});
  EXPECT_TRUE(unfocused.nodeAnnotations.empty());
  EXPECT_EQ(unfocused.edgeOpacity, 1);

  const NativeChainCanvasPresentation hovered = NativeChainCanvasPresentation::minigraph(snapshot, "a", "b", {}, true);
  // When both ids are given the second one wins: b is highlighted and keeps its full look, while a
  // is dimmed like the remaining node.
  EXPECT_EQ(hovered.minigraphHighlightIDs, std::set<std::string>{"b"});
  EXPECT_FALSE(hovered.nodeAnnotations.contains("b"));
  EXPECT_EQ(hovered.nodeAnnotations.at("a").opacity, 0.5);
  EXPECT_EQ(hovered.nodeAnnotations.at("c").targetRingRadius, 0.43);
  EXPECT_EQ(hovered.edgeOpacity, 0.5);

  const NativeChainCanvasPresentation stranger = NativeChainCanvasPresentation::minigraph(snapshot, "z", {}, {}, true);
  // No node is called z, so none is spared and all three are annotated.
  EXPECT_EQ(stranger.nodeAnnotations.size(), 3u);
  EXPECT_EQ(stranger.edgeOpacity, 0.5);

  NativeChainCanvasPresentation faded;
  faded.opacity = 0.5;
  EXPECT_NE(faded, NativeChainCanvasPresentation{});
}

}  // namespace
}  // namespace native_chain_canvas_style_tests
