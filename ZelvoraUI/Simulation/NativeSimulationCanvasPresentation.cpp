/*
 * Builds what the canvas draws for one simulator moment by layering marks onto a fresh
 * presentation. The walker's position and lit edges go in first, then the start state's mark, then
 * the marks that the end condition calls for. Node marks all pass through one local helper, which
 * ignores states that the snapshot does not draw and lets several marks gather on one node. The
 * visited states matter for a cover condition alone, and the contour path for an escape condition
 * alone.
 */
#include "NativeSimulationCanvasPresentation.hpp"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace zelvora::NativeSimulationCanvasPresentation {

namespace {

using Condition = NativeSimulationEndCondition;
using Role = NativeChainNodeAnnotation::Role;

} // namespace

::NativeChainCanvasPresentation make(const ChainCanvasSnapshot& snapshot, const NativeSimulationWalker& walker,
                                     const std::optional<NativeSimulationEndCondition>& condition,
                                     const std::optional<std::string>& startStateID,
                                     const std::set<std::string, std::less<>>& visitedStateIDs,
                                     const std::optional<std::string>& contourPath) {
  ::NativeChainCanvasPresentation presentation;
  presentation.showGrid = false;
  presentation.currentStateID = walker.stateID;
  presentation.walkerPoint = walker.point;
  for (const auto& [edgeID, intensity] : walker.edgeIntensities)
    presentation.edgeAnnotations[edgeID] = NativeChainEdgeAnnotation{std::nullopt, std::clamp(intensity, 0.0, 1.0), 1};

  // Finds or creates the annotation of a drawn node, or gives null for an id the snapshot lacks. A
  // second call for the same id returns the existing entry, so a start state that is also a
  // hitting target keeps its start marker and gains the ring. Each returned pointer is used before
  // the next call, so none has to survive a later insertion.
  const auto annotation = [&](const std::string& id) -> NativeChainNodeAnnotation* {
    const bool drawn = std::any_of(snapshot.nodes.begin(), snapshot.nodes.end(), [&](const auto& n) { return n.id == id; });
    if (!drawn) return nullptr;
    const auto [entry, added] = presentation.nodeAnnotations.try_emplace(id);
    if (added) entry->second.targetRingRadius = targetRingRadius;
    return &entry->second;
  };
  const bool splitting = condition && std::holds_alternative<Condition::Splitting>(condition->value());
  if (startStateID) {
    if (NativeChainNodeAnnotation* start = annotation(*startStateID)) {
      if (splitting) start->role = Role::splittingStart;
      else start->showStartMarker = true;
    }
  }
  if (!condition) return presentation;
  std::visit(
      [&](const auto& value) {
        using Case = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Case, Condition::Hitting>) {
          for (const std::string& target : value.targets)
            if (NativeChainNodeAnnotation* node = annotation(target)) node->targetRingOpacity = 1;
        } else if constexpr (std::is_same_v<Case, Condition::PositiveReturn>) {
          if (startStateID)
            if (NativeChainNodeAnnotation* node = annotation(*startStateID)) node->targetRingOpacity = 1;
        } else if constexpr (std::is_same_v<Case, Condition::Splitting>) {
          // The start state is skipped so that it keeps its splittingStart role. With start s, A =
          // {s, a} and B = {a, b}, s stays the start, a goes to set A and b to set B. Without a
          // start state the comparison with the empty optional is true for every id.
          for (const std::string& id : value.setA)
            if (id != startStateID)
              if (NativeChainNodeAnnotation* node = annotation(id)) node->role = Role::splittingSetA;
          for (const std::string& id : value.setB)
            if (id != startStateID && !value.setA.contains(id))
              if (NativeChainNodeAnnotation* node = annotation(id)) node->role = Role::splittingSetB;
        } else if constexpr (std::is_same_v<Case, Condition::Cover>) {
          for (const std::string& id : visitedStateIDs)
            if (NativeChainNodeAnnotation* node = annotation(id)) node->previewVisited = true;
        } else if constexpr (std::is_same_v<Case, Condition::Escape>) {
          if (contourPath) presentation.cutPath = contourPath;
        }
      },
      condition->value());
  return presentation;
}

} // namespace zelvora::NativeSimulationCanvasPresentation
