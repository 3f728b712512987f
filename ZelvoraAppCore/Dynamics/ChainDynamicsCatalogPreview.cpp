/*
 * Builds the preview of one dynamics card from its key, its chain text and two built-in JSON
 * tables. The card's definition may name a layout, which is used only when the parsed chain has
 * the nodes it needs. A layout with variants gives one snapshot per variant; otherwise there is a
 * single snapshot, whose nodes the layout may move first. Routes are computed once per snapshot
 * and shared by contours, drawing and bounds, so that these agree.
 */
#include "Dynamics/ChainDynamicsCatalogPreview.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Canvas/ChainCanvasBounds.hpp"
#include "Canvas/ChainCanvasProducer.hpp"
#include "Canvas/ChainCutContours.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"
#include "Engine/ChainSourceError.hpp"

namespace zelvora::ChainDynamicsCatalogPreview {
namespace {

using StateSet = std::unordered_set<std::string>;

// Drawn walk steps bow this far to the left of the step's midpoint and start and end this far
// from the state centres.
constexpr double trajectoryBow = 0.95;
constexpr double trajectoryEndOffset = 0.6;
constexpr double frameInset = 0.4;

// Does not return on bad data: a parse error or a value that is not an object is reported on
// stderr and the process aborts. Callers can therefore dereference objectValue() without a check.
ChainValue parseBuiltIn(std::string_view text, const char* name) {
  try {
    ChainValue value = ChainValue::parse(text);
    if (value.objectValue() != nullptr) return value;
    std::fprintf(stderr, "The built-in Dynamics preview %s are not a JSON object.\n", name);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The built-in Dynamics preview %s do not parse: %s\n", name, error.what());
  }
  std::abort();
}

// A null object gives null, as does a missing member or one of another kind. This lets lookups be
// nested, with one null test at the end.
const ChainObject* objectMember(const ChainObject* object, std::string_view key) {
  if (object == nullptr) return nullptr;
  const ChainValue* value = object->find(key);
  return value != nullptr ? value->objectValue() : nullptr;
}

const ChainValue::Array* arrayMember(const ChainObject* object, std::string_view key) {
  if (object == nullptr) return nullptr;
  const ChainValue* value = object->find(key);
  return value != nullptr ? value->arrayValue() : nullptr;
}

const std::string* stringMember(const ChainObject* object, std::string_view key) {
  if (object == nullptr) return nullptr;
  const ChainValue* value = object->find(key);
  return value != nullptr ? value->stringValue() : nullptr;
}

// The kind is tested first, so a string that spells a number gives nothing.
std::optional<double> numberOf(const ChainValue* value) {
  if (value == nullptr || value->kind() != ChainValue::Kind::number) return std::nullopt;
  return value->doubleValue();
}

std::optional<double> numberMember(const ChainObject* object, std::string_view key) {
  return object != nullptr ? numberOf(object->find(key)) : std::nullopt;
}

std::vector<std::string> memberNames(const ChainObject* object) {
  std::vector<std::string> names;
  if (object != nullptr)
    for (const auto& member : object->members()) names.push_back(member.key);
  return names;
}

// The record read from a value through its JSON text, so the records' own JSON rules apply.
template <class Record>
Record decodeThroughJSON(const ChainValue& value) {
  return RecordJSON::decode<Record>(value.jsonText(false));
}

const ChainNode* nodeNamed(const ChainGraph& graph, const std::string& name) {
  for (const ChainNode& node : graph.nodes)
    if (node.name == name) return &node;
  return nullptr;
}

// An empty list passes, so a layout that needs no names fits any chain.
bool namesAllNodes(const ChainGraph& graph, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (nodeNamed(graph, name) == nullptr) return false;
  return true;
}

ChainValue numberValue(double x) {
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // whatever the locale, and 32 characters are enough for it. The number must be finite, as
  // infinity has no JSON form.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return ChainValue::number(std::string(buffer, result.ptr));
}

ChainValue pointValue(double x, double y) {
  ChainObject point;
  point.set("x", numberValue(x));
  point.set("y", numberValue(y));
  return ChainValue::object(std::move(point));
}

// P moved `trajectoryEndOffset` towards Q (P itself when they coincide).
std::pair<double, double> towards(double px, double py, double qx, double qy) {
  const double length = std::hypot(qx - px, qy - py);
  // Guards the division below; written as a negation, the test also catches NaN. For P (0, 0) and
  // Q (3, 4) the length is 5 and the result is (0.36, 0.48).
  if (!(length > 0)) return {px, py};
  return {px + (qx - px) / length * trajectoryEndOffset, py + (qy - py) / length * trajectoryEndOffset};
}

// One curve per step of the walk, bowing to the left of the step. A step between two equal states
// bows upwards.
ChainValue trajectoryCurves(const ChainGraph& graph, const std::vector<std::string>& names) {
  ChainValue::Array curves;
  // A walk of n names gives n - 1 curves, and fewer than two names give none. Every name must
  // belong to a node, since the lookups below are dereferenced unchecked; buildMarkers tests this
  // first.
  for (std::size_t i = 1; i < names.size(); ++i) {
    const ChainNode& from = *nodeNamed(graph, names[i - 1]);
    const ChainNode& to = *nodeNamed(graph, names[i]);
    const double d = std::hypot(to.x - from.x, to.y - from.y);
    // The unit direction of the step. Equal positions have none, so (1, 0) is used, which puts the
    // control point at (x, y + 0.95) and both ends at (x, y + 0.6).
    const double ux = d > 0 ? (to.x - from.x) / d : 1;
    const double uy = d > 0 ? (to.y - from.y) / d : 0;
    // (-uy, ux) is the direction turned a quarter to the left. A step from (0, 0) to (2, 0) gets
    // its control point at (1, 0.95).
    const double cx = (from.x + to.x) / 2 - uy * trajectoryBow;
    const double cy = (from.y + to.y) / 2 + ux * trajectoryBow;
    const auto [sx, sy] = towards(from.x, from.y, cx, cy);
    const auto [ex, ey] = towards(to.x, to.y, cx, cy);
    ChainObject curve;
    curve.set("start", pointValue(sx, sy));
    curve.set("control", pointValue(cx, cy));
    curve.set("end", pointValue(ex, ey));
    curves.push_back(ChainValue::object(std::move(curve)));
  }
  return ChainValue::array(std::move(curves));
}

std::optional<ChainDynamicsPreview::Markers> buildMarkers(const ChainObject* object, const ChainGraph& graph) {
  if (object == nullptr) return std::nullopt;
  ChainObject markers = *object;
  ChainValue geometry;
  if (const ChainValue::Array* trajectory = arrayMember(object, "trajectory")) {
    const std::vector<std::string> names = ChainValue::stringElements(*trajectory);
    if (namesAllNodes(graph, names)) geometry = trajectoryCurves(graph, names);
  }
  // Set in every case, so the geometry comes from this chain's node positions and not from the
  // source JSON. With no trajectory, or one naming a node the chain lacks, it is a
  // default-constructed value.
  markers.set("trajectoryGeometry", std::move(geometry));
  return decodeThroughJSON<ChainDynamicsPreview::Markers>(ChainValue::object(std::move(markers)));
}

// The edge's own arrow marker for the first scale naming its source and target, when the chain is
// directed and that scale is a finite positive number other than 1.
void scaleArrow(ChainCanvasSnapshot::Edge& edge, const ChainGraph& graph, const ChainValue::Array& scales) {
  if (graph.mode != "directed") return;
  // The scales speak of node names, so the edge's two ends are first resolved to nodes. Direction
  // counts: a scale from A to B does not touch the edge from B to A.
  const ChainNode* from = graph.node(edge.from);
  const ChainNode* to = graph.node(edge.to);
  if (from == nullptr || to == nullptr) return;
  for (const ChainValue& element : scales) {
    const ChainObject* scale = element.objectValue();
    const std::string* fromName = stringMember(scale, "from");
    const std::string* toName = stringMember(scale, "to");
    if (fromName == nullptr || toName == nullptr || *fromName != from->name || *toName != to->name) continue;
    const std::optional<double> s = numberMember(scale, "scale");
    if (s && std::isfinite(*s) && *s > 0 && *s != 1) edge.arrowMarker = ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(*s);
    // The first match ends the search even if its scale is absent or out of range, so a later
    // entry for the same pair has no effect.
    return;
  }
}

ChainCanvasSnapshot previewSnapshot(const ChainGraph& graph, const ChainValue::Array& arrowScales,
                                    std::optional<double> centerX, const StateSet& cutIDs, bool drawsCut) {
  // Routes and bounds work on the unique edges, while contours and the snapshot take the full
  // graph together with those routes.
  ChainGraph routed = graph;
  routed.edges = graph.uniqueEdges();
  const ChainRouteMap routes = ChainRoutes::routes(routed, std::nullopt);
  std::vector<std::vector<ChainPoint>> contours;
  if (!cutIDs.empty()) contours = ChainCutContours::contours(graph, cutIDs, routes);

  ChainCanvasDisplayOptions options;
  options.probabilityDisplay = "hide";
  options.selfLoopDisplay = "show";
  ChainCanvasSnapshot snapshot =
      ChainCanvasProducer::snapshot(graph, options, std::nullopt, std::nullopt, false, std::nullopt, nullptr, routes);
  // Replaces the bounds the producer set, because these also take in the cut contours, the inset
  // and the optional fixed centre.
  snapshot.bounds =
      ChainCanvasBounds::drawingBounds(graph.nodes, routed.edges, routes, contours, frameInset, centerX).second;
  for (ChainCanvasSnapshot::Edge& edge : snapshot.edges) scaleArrow(edge, graph, arrowScales);
  // Drawing a cut is decided apart from its ids: a cut without ids still sets a path, made from no
  // contours, while no cut leaves the path unset.
  snapshot.cutPath = drawsCut ? std::optional(ChainCutContours::svgPath(contours, true)) : std::nullopt;
  return snapshot;
}

// The names a layout needs the chain to have: its node names, else its positioned names, else its
// names with a probability.
std::vector<std::string> requiredNames(const ChainObject& layout) {
  if (const ChainValue::Array* names = arrayMember(&layout, "nodeNames")) {
    std::vector<std::string> result = ChainValue::stringElements(*names);
    if (!result.empty()) return result;
  } else if (const ChainObject* positions = objectMember(&layout, "positions")) {
    std::vector<std::string> result = memberNames(positions);
    if (!result.empty()) return result;
  }
  // With no names to be found here either, the list is empty and the layout fits every chain.
  return memberNames(objectMember(&layout, "probabilities"));
}

ChainDynamicsPreview::Variant layoutVariant(const ChainValue& element, const ChainObject& layout, const ChainGraph& graph,
                                            const StateSet& cutIDs, bool drawsCut) {
  // The variant's members are laid over a copy of the layout's, so what the variants share is
  // written once in the layout and each gives only what differs.
  ChainObject markers = layout;
  const ChainObject* overrides = element.objectValue();
  if (overrides != nullptr)
    for (const auto& member : overrides->members()) markers.set(member.key, member.value);
  const std::string* labelTex = stringMember(overrides, "labelTex");
  // Variants draw the nodes where the chain text put them, without arrow scales or a fixed centre.
  return ChainDynamicsPreview::Variant{previewSnapshot(graph, {}, std::nullopt, cutIDs, drawsCut),
                                       buildMarkers(&markers, graph),
                                       labelTex != nullptr ? std::optional(*labelTex) : std::nullopt};
}

} // namespace

const ChainObject& definitions() {
  // Parsed on the first call only; C++ makes this initialisation happen once even when several
  // threads arrive together. The returned reference stays valid because the value is static.
  static const ChainValue value =
      parseBuiltIn(ChainDynamicsCatalogSourceData::previewDefinitionsJSON, "definitions");
  return *value.objectValue();
}

const ChainObject& layouts() {
  static const ChainValue value = parseBuiltIn(ChainDynamicsCatalogSourceData::previewLayoutsJSON, "layouts");
  return *value.objectValue();
}

ChainDynamicsPreview preview(std::string_view cardKey, std::string_view text) {
  const ChainObject* definition = objectMember(&definitions(), cardKey);
  // An unknown key fails before the chain text is parsed.
  if (definition == nullptr) throw ChainSourceError("Unknown Dynamics preview: " + std::string(cardKey));
  ChainGraph graph = ChainTextParser::parse(text);

  const std::string* layoutName = stringMember(definition, "layout");
  const ChainObject* layout = layoutName != nullptr ? objectMember(&layouts(), *layoutName) : nullptr;
  const bool layoutApplies = layout != nullptr && namesAllNodes(graph, requiredNames(*layout));
  // Null stands both for no layout and for one that does not fit the chain. The lookups below pass
  // that null on, so the card then falls back to a single snapshot of the chain as parsed.
  const ChainObject* applied = layoutApplies ? layout : nullptr;

  ChainDynamicsPreview preview;
  if (const std::string* equation = stringMember(definition, "equation")) preview.equation = *equation;
  if (const ChainValue* question = definition->find("question"))
    preview.question = decodeThroughJSON<ChainDynamicsPreview::Question>(*question);

  StateSet cutIDs;
  if (const ChainValue::Array* ids = arrayMember(objectMember(definition, "cut"), "stateIds"))
    for (std::string& id : ChainValue::stringElements(*ids)) cutIDs.insert(std::move(id));
  const bool drawsCut = definition->contains("cut");

  // The array's presence chooses this branch, not its length: an empty one returns a preview
  // without variants. The definition's markers and the layout's positions, arrow scales and
  // spectrum are not read on this path.
  if (const ChainValue::Array* variants = arrayMember(applied, "variants")) {
    for (const ChainValue& element : *variants)
      preview.variants.push_back(layoutVariant(element, *applied, graph, cutIDs, drawsCut));
    const ChainValue* arrow = applied->find("comparisonArrow");
    preview.comparisonArrow = arrow != nullptr && arrow->boolValue().value_or(false);
    if (const std::string* tex = stringMember(applied, "comparisonTex")) preview.comparisonTex = *tex;
    return preview;
  }

  if (const ChainObject* positions = objectMember(applied, "positions"))
    for (ChainNode& node : graph.nodes)
      if (const ChainObject* position = objectMember(positions, node.name)) {
        // Each coordinate falls back to the parsed one on its own. Nodes have to move before the
        // snapshot and markers are built, since routes, bounds and walk curves are derived from
        // their positions.
        node.x = numberMember(position, "x").value_or(node.x);
        node.y = numberMember(position, "y").value_or(node.y);
      }
  const ChainValue::Array* scales = arrayMember(applied, "edgeArrowScales");
  const std::optional<double> centerX = numberMember(applied, "frameCenterX");
  // Here the markers come from the card's definition, whereas a variant takes them from the
  // layout.
  preview.variants.push_back(ChainDynamicsPreview::Variant{
      previewSnapshot(graph, scales != nullptr ? *scales : ChainValue::Array{}, centerX, cutIDs, drawsCut),
      buildMarkers(objectMember(definition, "markers"), graph), std::nullopt});
  // The spectrum belongs to the layout, so it is left unset when the layout does not fit the
  // chain.
  if (applied != nullptr)
    if (const ChainValue* spectrum = applied->find("spectrum"))
      preview.spectrum = decodeThroughJSON<ChainDynamicsPreview::Spectrum>(*spectrum);
  return preview;
}

} // namespace zelvora::ChainDynamicsCatalogPreview
