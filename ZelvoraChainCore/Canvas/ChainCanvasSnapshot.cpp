/*
 * Writes a canvas snapshot as JSON text and builds it again from that text. Writing appends to one
 * string handed down through the label, marker and geometry writers; reading passes parsed values
 * to the matching readers by the same member names. A member added on one side has to be added on
 * the other, or it is lost in a round trip. The arrowhead's measures are also derived here from a
 * stroke width.
 */
#include "Canvas/ChainCanvasSnapshot.hpp"

#include "Canvas/CanvasJSON.hpp"
#include "Text/UnicodeText.hpp"

using CanvasJSON::ObjectReader;
using CanvasJSON::ObjectWriter;

namespace {

void writeMarker(std::string& out, const ChainCanvasSnapshot::ArrowMarker& m) {
  ObjectWriter object(out);
  CanvasJSON::writeNumbers(object.key("viewBox"), m.viewBox);
  object.number("refX", m.refX);
  object.number("refY", m.refY);
  object.number("markerWidth", m.markerWidth);
  object.number("markerHeight", m.markerHeight);
  object.string("orient", m.orient);
  object.string("path", m.path);
  object.close();
}

// The values fill ArrowMarker by position, so they must keep the order of its fields: refX, refY,
// markerWidth and markerHeight are all doubles, and a swap would still compile.
ChainCanvasSnapshot::ArrowMarker readMarker(const ChainValue& json) {
  const ObjectReader m(json, "arrow marker");
  return {CanvasJSON::numbers(m.array("viewBox"), "arrow marker"),
          m.number("refX"),
          m.number("refY"),
          m.number("markerWidth"),
          m.number("markerHeight"),
          m.string("orient"),
          m.string("path")};
}

void writeLabel(std::string& out, const ChainCanvasSnapshot::Label& label) {
  ObjectWriter object(out);
  // key() gives the string the value is appended to, so the array must be finished before the next
  // member starts. Lines a and b give ["a","b"]; no lines give [].
  std::string& lines = object.key("lines");
  lines += '[';
  for (std::size_t i = 0; i < label.lines.size(); ++i) {
    if (i > 0) lines += ',';
    CanvasJSON::writeString(lines, label.lines[i]);
  }
  lines += ']';
  object.number("x", label.x);
  object.number("y", label.y);
  object.number("rotation", label.rotation);
  object.number("fontSize", label.fontSize);
  // Without an arc the key is left out, and readLabel then leaves the arc unset. The inner writer
  // is closed before width and height so that they land in the label, not in the arc.
  if (label.arc) {
    ObjectWriter arc(object.key("arc"));
    CanvasJSON::writePoint(arc.key("center"), label.arc->center);
    arc.number("radius", label.arc->radius);
    arc.number("startAngle", label.arc->startAngle);
    arc.number("endAngle", label.arc->endAngle);
    arc.close();
  }
  object.number("width", label.width);
  object.number("height", label.height);
  CanvasJSON::writeNumbers(object.key("lineXs"), label.lineXs);
  CanvasJSON::writeNumbers(object.key("lineYs"), label.lineYs);
  CanvasJSON::writePolygons(object.key("arrowPolygons"), label.arrowPolygons);
  CanvasJSON::writePolygons(object.key("textPolylines"), label.textPolylines);
  // Tests presence, not content: an empty list of backdrops is still written and so stays distinct
  // from none.
  if (label.backdropPolygons) CanvasJSON::writePolygons(object.key("backdropPolygons"), *label.backdropPolygons);
  object.close();
}

ChainCanvasSnapshot::Label readLabel(const ChainValue& json) {
  const ObjectReader m(json, "edge label");
  ChainCanvasSnapshot::Label label;
  for (const ChainValue& line : m.array("lines")) {
    // stringValue() is null for a value that is not a string, so fail() has to end the read before
    // the next line dereferences it.
    if (line.stringValue() == nullptr) m.fail("lines");
    label.lines.push_back(*line.stringValue());
  }
  label.x = m.number("x");
  label.y = m.number("y");
  label.rotation = m.number("rotation");
  label.fontSize = m.number("fontSize");
  if (const ChainValue* arc = m.optionalValue("arc")) {
    const ObjectReader a(*arc, "loop label arc");
    label.arc = ChainCanvasSnapshot::LoopLabelArc{CanvasJSON::point(a.value("center"), "loop label arc"), a.number("radius"),
                                                  a.number("startAngle"), a.number("endAngle")};
  }
  label.width = m.number("width");
  label.height = m.number("height");
  label.lineXs = CanvasJSON::numbers(m.array("lineXs"), "edge label");
  label.lineYs = CanvasJSON::numbers(m.array("lineYs"), "edge label");
  label.arrowPolygons = CanvasJSON::polygons(m.array("arrowPolygons"), "edge label");
  label.textPolylines = CanvasJSON::polygons(m.array("textPolylines"), "edge label");
  if (const ChainValue::Array* backdrops = m.optionalArray("backdropPolygons"))
    label.backdropPolygons = CanvasJSON::polygons(*backdrops, "edge label");
  return label;
}

}  // namespace

// The path's tip is at (10, 5) in a 10 by 10 box, and refY 5 puts the edge on the arrow's centre
// line. The box is scaled to 4 * width, so one box unit is 0.4 * width and the 4.2 / width from
// refX to the tip comes to 1.68 at every width: width 2 gives refX 7.9 and size 8. The width
// divides, so it must not be 0. auto-start-reverse lets one marker serve both ends of an edge.
ChainCanvasSnapshot::ArrowMarker ChainCanvasSnapshot::ArrowMarker::forStrokeWidth(double width) {
  return {{0, 0, 10, 10}, 10 - 4.2 / width, 5, 4 * width, 4 * width, "auto-start-reverse", "M 0 0 L 10 5 L 0 10 z"};
}

bool ChainCanvasSnapshot::isDirected() const { return UnicodeText::canonicallyEqual(mode, "directed"); }

// Appends, so what out already holds stays in front. When a number that is not finite throws, out
// keeps the part written up to then.
void ChainCanvasSnapshot::writeJSON(std::string& out) const {
  ObjectWriter object(out);
  // The graph's JSON goes in as one quoted string, not as a nested object, so reading the snapshot
  // gives it back as text without parsing it.
  object.string("graphJSON", graphJSON);
  object.string("text", text);
  object.string("probabilityDisplay", probabilityDisplay);
  object.string("selfLoopDisplay", selfLoopDisplay);
  object.string("mode", mode);
  object.string("grid", grid);
  if (angularDivisions) object.integer("angularDivisions", *angularDivisions);
  object.string("polarAxis", polarAxis);
  std::string& nodeList = object.key("nodes");
  nodeList += '[';
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i > 0) nodeList += ',';
    ObjectWriter node(nodeList);
    node.string("id", nodes[i].id);
    node.string("name", nodes[i].name);
    node.number("x", nodes[i].x);
    node.number("y", nodes[i].y);
    node.boolean("uniform", nodes[i].uniform);
    node.number("fontSize", nodes[i].fontSize);
    node.close();
  }
  nodeList += ']';
  std::string& edgeList = object.key("edges");
  edgeList += '[';
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (i > 0) edgeList += ',';
    const Edge& e = edges[i];
    ObjectWriter edge(edgeList);
    edge.string("id", e.id);
    edge.string("from", e.from);
    edge.string("to", e.to);
    e.geometry.writeJSON(edge.key("geometry"));
    writeLabel(edge.key("label"), e.label);
    // Writes false as well as true; only an unset value leaves the key out.
    if (e.straightObstructed) edge.boolean("straightObstructed", *e.straightObstructed);
    if (e.arrowMarker) writeMarker(edge.key("arrowMarker"), *e.arrowMarker);
    edge.close();
  }
  edgeList += ']';
  CanvasJSON::writeBounds(object.key("bounds"), bounds);
  object.number("nodeRadius", nodeRadius);
  object.number("maxNodeLabelFontSize", maxNodeLabelFontSize);
  if (cutPath) object.string("cutPath", *cutPath);
  if (arrowMarker) writeMarker(object.key("arrowMarker"), *arrowMarker);
  object.close();
}

std::string ChainCanvasSnapshot::jsonText() const {
  std::string out;
  writeJSON(out);
  return out;
}

ChainCanvasSnapshot ChainCanvasSnapshot::fromJSON(const ChainValue& json) {
  const ObjectReader m(json, "canvas snapshot");
  ChainCanvasSnapshot snapshot;
  snapshot.graphJSON = m.string("graphJSON");
  snapshot.text = m.string("text");
  snapshot.probabilityDisplay = m.string("probabilityDisplay");
  snapshot.selfLoopDisplay = m.string("selfLoopDisplay");
  snapshot.mode = m.string("mode");
  snapshot.grid = m.string("grid");
  snapshot.angularDivisions = m.optionalInteger("angularDivisions");
  snapshot.polarAxis = m.string("polarAxis");
  for (const ChainValue& value : m.array("nodes")) {
    const ObjectReader n(value, "canvas node");
    snapshot.nodes.push_back({n.string("id"), n.string("name"), n.number("x"), n.number("y"), n.boolean("uniform"), n.number("fontSize")});
  }
  for (const ChainValue& value : m.array("edges")) {
    const ObjectReader e(value, "canvas edge");
    // The marker slot starts empty and is filled below only when the JSON has one; the other
    // values follow the field order of Edge.
    Edge edge{e.string("id"), e.string("from"), e.string("to"), ChainEdgeGeometry::fromJSON(e.value("geometry")),
              readLabel(e.value("label")), e.optionalBoolean("straightObstructed"), std::nullopt};
    if (const ChainValue* marker = e.optionalValue("arrowMarker")) edge.arrowMarker = readMarker(*marker);
    snapshot.edges.push_back(std::move(edge));
  }
  snapshot.bounds = CanvasJSON::bounds(m.value("bounds"), "canvas snapshot bounds");
  snapshot.nodeRadius = m.number("nodeRadius");
  snapshot.maxNodeLabelFontSize = m.number("maxNodeLabelFontSize");
  snapshot.cutPath = m.optionalString("cutPath");
  if (const ChainValue* marker = m.optionalValue("arrowMarker")) snapshot.arrowMarker = readMarker(*marker);
  return snapshot;
}

ChainCanvasSnapshot ChainCanvasSnapshot::fromJSONText(std::string_view text) { return fromJSON(ChainValue::parse(text)); }
