// The calculator graph's presentation: the markers of the selected card's input roles, the states
// that cannot be picked, dimmed states, the breathing start halo, blinking target rings and the
// contour of a cut or escape set.
#include "ChainDynamicsController.hpp"

#include "Kit/ZelvoraEaseInOutCurve.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace zelvora {

namespace {

// Builds what the canvas draws for the selected card at a given media time, and lists state names
// as text. Card key, picking role and card state choose the annotations of each node; the contour
// comes from the domain and is kept in contours_, keyed by graph and state IDs. The isInert flags
// set here also decide which picks are accepted, because the picking code asks graphPresentation
// for them. A change to those rules therefore changes input handling as well as drawing.
bool listed(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

double ChainDynamicsController::easeInOut(double x) { return ZelvoraEaseInOutCurve::value(x, 28); }

NativeChainCanvasPresentation ChainDynamicsController::graphPresentation(double mediaTime) {
  NativeChainCanvasPresentation presentation;
  presentation.showGrid = false;
  presentation.showLabels = false;
  if (!graph_.value()) return presentation;
  const ChainCanvasSnapshot& graph = *graph_.value();

  const std::string k = selectedCardKey_.value().value_or("");
  const CardState state = selectedCardState();
  const std::optional<Selection> role = activeSelection_.value();
  const std::vector<std::string> draft = draftStateIDs_.value().value_or(std::vector<std::string>{});
  // The role being picked shows its draft while the other roles show their stored lists, so
  // markers and inert checks follow an unfinished pick.
  const auto shown = [&](Selection list, const std::vector<std::string>& stored) {
    return role == list ? draft : stored;
  };
  const std::vector<std::string> targets = shown(Selection::target, state.inputs.targetStateIDs);
  const std::vector<std::string> setA = shown(Selection::setA, state.inputs.setAStateIDs);
  const std::vector<std::string> setB = shown(Selection::setB, state.inputs.setBStateIDs);
  const std::vector<std::string> escapeSet = shown(Selection::escapeSet, state.inputs.escapeSetStateIDs);
  // With a starting distribution in use there is no single start state, hence no start marker and
  // no state made inert by it.
  const std::optional<std::string> start =
      state.inputs.useStartingDistribution ? std::nullopt : state.inputs.startStateID;
  const double t = mediaTime - clockOrigin_;

  for (const auto& node : graph.nodes) {
    const std::string& id = node.id;
    const bool isStart = start && *start == id;
    NativeChainNodeAnnotation annotation;
    annotation.targetRingRadius = 0.43;
    if (k == "splitting") {
      if (isStart) annotation.role = NativeChainNodeAnnotation::Role::splittingStart;
      else if (listed(setA, id)) annotation.role = NativeChainNodeAnnotation::Role::splittingSetA;
      else if (listed(setB, id)) annotation.role = NativeChainNodeAnnotation::Role::splittingSetB;
      // Start, A and B must stay disjoint, so a pick excludes the states held by the other two.
      // Members of the set being picked are not inert, which lets a second pick remove them.
      if (role == Selection::start) annotation.isInert = listed(setA, id) || listed(setB, id);
      else if (role == Selection::setA) annotation.isInert = isStart || listed(setB, id);
      else if (role == Selection::setB) annotation.isInert = isStart || listed(setA, id);
    } else {
      annotation.showStartMarker = isStart;
      if (isStart) {
        // A triangle wave with period 3.6: w rises from 0 to 1 by t = 1.8 and falls back. At t =
        // 0.9, u and w are 0.5; at t = 2.7, u is 1.5 and w is 0.5 again.
        const double u = std::fmod(t, 3.6) / 1.8;
        const double w = u <= 1 ? u : 2 - u;
        annotation.startMarkerHaloIntensity = 0.18 + 0.24 * easeInOut(w);
      }
      if (k == "hitting-time" && listed(targets, id))
        annotation.targetRingOpacity = role == Selection::target ? (std::fmod(t, 1.6) < 0.8 ? 1.0 : 0.0) : 1.0;
      else if (k == "return-time" && isStart)
        annotation.targetRingOpacity = 1.0;
      if (k == "hitting-time") {
        if (role == Selection::start) annotation.isInert = listed(targets, id);
        else if (role == Selection::target) annotation.isInert = isStart;
      }
      if (k == "n-step" && !isStart && state.result && state.result->zeroMassStateIDs &&
          listed(*state.result->zeroMassStateIDs, id))
        annotation.opacity = 0.5;
    }
    presentation.nodeAnnotations.insert_or_assign(id, annotation);
  }

  const std::vector<std::string> contourIDs =
      k == "escape-time" ? escapeSet
                         : (state.result && state.result->cutStateIDs ? *state.result->cutStateIDs
                                                                      : std::vector<std::string>{});
  if (!contourIDs.empty()) {
    // The graph JSON in the key keeps a path from being reused for a changed graph. The null
    // character between IDs keeps the lists {a, bc} and {ab, c} apart.
    std::string key = graph.graphJSON + "\n";
    for (std::size_t at = 0; at < contourIDs.size(); ++at) {
      if (at > 0) key += '\0';
      key += contourIDs[at];
    }
    if (const auto cached = contours_.find(key); cached != contours_.end()) {
      presentation.cutPath = cached->second;
    } else {
      try {
        std::string path = domain_->contourPath(graph, contourIDs);
        contours_.emplace(std::move(key), path);
        presentation.cutPath = std::move(path);
      } catch (...) {
        // No contour this time; the next presentation tries again.
      }
    }
  }
  if (role == Selection::start && (k == "n-step" || k == "return-time")) presentation.edgeOpacity = 0.25;
  return presentation;
}

// Names follow the graph's node order, not the argument's, and unknown or repeated IDs add
// nothing: {c, a, a} on nodes a, b, c gives the names of a and c.
std::string ChainDynamicsController::stateNamesText(const std::vector<std::string>& stateIDs) const {
  if (!graph_.value()) return "";
  const std::set<std::string> wanted(stateIDs.begin(), stateIDs.end());
  std::string text;
  bool first = true;
  for (const auto& node : graph_.value()->nodes) {
    if (!wanted.contains(node.id)) continue;
    if (!first) text += ", ";
    text += node.name;
    first = false;
  }
  return text;
}

} // namespace zelvora
