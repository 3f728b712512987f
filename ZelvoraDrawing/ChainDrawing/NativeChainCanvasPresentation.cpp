/*
 * Builds a minigraph's presentation from the defaults: a plain thumbnail returns at once, an
 * illuminated one without a focus gets edge annotations and an empty highlight set, and a focused
 * one also dims its surroundings.
 */
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"

#include "Canvas/ChainCanvasSnapshot.hpp"

NativeChainCanvasPresentation NativeChainCanvasPresentation::minigraph(const ChainCanvasSnapshot& snapshot,
                                                                       const std::optional<std::string>& selectedID,
                                                                       const std::optional<std::string>& hoveredID,
                                                                       const std::map<std::string, double>& edgeOpacities,
                                                                       bool usesNodeIllumination) {
  NativeChainCanvasPresentation p;
  p.showGrid = false;
  if (!usesNodeIllumination) return p;
  for (const auto& [edgeID, value] : edgeOpacities) p.edgeAnnotations[edgeID] = {std::nullopt, 0, value};
  const std::optional<std::string> focus = hoveredID ? hoveredID : selectedID;
  // An engaged but empty set, unlike the absent one of a thumbnail without illumination; it stays
  // empty when nothing is focused.
  p.minigraphHighlightIDs.emplace();
  if (!focus) return p;
  p.minigraphHighlightIDs->insert(*focus);
  NativeChainNodeAnnotation dimmed;
  dimmed.opacity = 0.5;
  dimmed.targetRingRadius = 0.43;
  for (const ChainCanvasSnapshot::Node& node : snapshot.nodes) {
    // A focus ID that no node of the snapshot carries dims every node.
    if (node.id != *focus) p.nodeAnnotations[node.id] = dimmed;
  }
  p.edgeOpacity = 0.5;
  return p;
}
