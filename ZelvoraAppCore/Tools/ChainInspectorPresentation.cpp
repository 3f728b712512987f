/*
 * Turns the JSON value of a chain graph into edge rows and formats the texts shown for them and
 * for nodes. Rows are read first, then narrowed to one node's outgoing rows, whose count a caller
 * can pass on to get a uniform node's share. Nothing is kept between calls, and malformed edges
 * are dropped rather than reported. Numbers are written with std::to_chars, so the user's locale
 * never changes the decimal point.
 */
#include "Tools/ChainInspectorPresentation.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "Text/UnicodeText.hpp"

namespace zelvora::ChainInspectorPresentation {

namespace {

const std::string* textMember(const EngineJSON& value, std::string_view key) {
  const EngineJSON* member = value.member(key);
  return member != nullptr ? member->stringPayload() : nullptr;
}

std::string written(double value, std::chars_format format, std::optional<int> precision = std::nullopt) {
  char buffer[400];
  const auto result = precision ? std::to_chars(buffer, buffer + sizeof buffer, value, format, *precision)
                                : std::to_chars(buffer, buffer + sizeof buffer, value, format);
  return std::string(buffer, result.ptr);
}

// "%.0f" for whole values, else the shortest text that reads back to the value, in exponent
// form below 0.0001 (1e-05).
std::string coordinateText(double value) {
  if (std::isnan(value)) return "nan";
  // Infinities equal their truncation too and come out as "inf" or "-inf"; negative zero keeps its
  // sign as "-0".
  if (value == std::trunc(value)) return written(value, std::chars_format::fixed, 0);
  return written(value, std::fabs(value) < 1e-4 ? std::chars_format::scientific : std::chars_format::fixed);
}

} // namespace

std::optional<Edge> Edge::fromJSON(const EngineJSON& value) {
  const std::string* id = textMember(value, "id");
  const std::string* from = textMember(value, "from");
  const std::string* to = textMember(value, "to");
  if (id == nullptr || from == nullptr || to == nullptr) return std::nullopt;
  const std::string* weight = textMember(value, "weightExpression");
  // Reached also when weightExpression is present but not text; an empty text there still wins
  // over weight.
  if (weight == nullptr) weight = textMember(value, "weight");
  const std::string* routing = textMember(value, "routing");
  return Edge{*id, *from, *to, weight == nullptr || *weight == "0" ? "0.000" : *weight,
              routing != nullptr ? *routing : "auto"};
}

std::vector<Edge> edges(const EngineJSON* graph) {
  const EngineJSON* members = graph != nullptr ? graph->member("edges") : nullptr;
  if (members == nullptr || members->arrayPayload() == nullptr) return {};
  std::vector<Edge> rows;
  for (const EngineJSON& element : *members->arrayPayload())
    if (auto row = Edge::fromJSON(element)) rows.push_back(std::move(*row));
  return rows;
}

std::vector<Edge> outgoingEdges(const std::vector<Edge>& edges, std::string_view nodeID) {
  std::vector<Edge> rows;
  std::copy_if(edges.begin(), edges.end(), std::back_inserter(rows),
               [nodeID](const Edge& edge) { return UnicodeText::canonicallyEqual(edge.from, nodeID); });
  // The partition must be stable to keep graph order within both groups: for node A, the rows A→A,
  // A→B, A→C become A→B, A→C, A→A.
  std::stable_partition(rows.begin(), rows.end(),
                        [](const Edge& edge) { return !UnicodeText::canonicallyEqual(edge.from, edge.to); });
  return rows;
}

std::string weightText(const Edge& edge, bool uniform, std::int64_t outgoingCount, int digits,
                       const std::optional<std::string>& draft) {
  // A uniform node ignores both the draft and the stored weight: 3 rows at 3 digits give "0.333".
  if (uniform) {
    // A negative precision means the C default of six digits.
    const double share = outgoingCount > 0 ? 1.0 / static_cast<double>(outgoingCount) : 0.0;
    return written(share, std::chars_format::fixed, digits < 0 ? 6 : digits);
  }
  return draft ? *draft : edge.weight;
}

std::string positionText(const ::ChainCanvasSnapshot::Node& node, std::string_view grid, std::string_view polarAxis) {
  if (grid == "polar") {
    const double offset = polarAxis == "up" ? 90 : 0;
    double angle = std::fmod(std::atan2(node.y, node.x) * 180 / std::numbers::pi - offset, 360);
    // fmod keeps the sign of its dividend, so negative angles are turned once into the positive
    // range. With the axis "up", a node at (1, 0) has 0 - 90 = -90, shown as "1, 270°".
    if (angle < 0) angle += 360;
    return coordinateText(std::hypot(node.x, node.y)) + ", " + coordinateText(angle) + "\u00B0";
  }
  return coordinateText(node.x) + ", " + coordinateText(node.y);
}

} // namespace zelvora::ChainInspectorPresentation
