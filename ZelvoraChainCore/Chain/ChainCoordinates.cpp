/*
 * Moves chain nodes between lattice points when the polar grid's sector count, the axis direction
 * or the grid kind changes. A change of sector count runs as a series of single steps: each step
 * reads every node back as a rounded radius and a ray index, keeps the nodes whose ray survives,
 * then fits the rest in around them. Axis and grid changes instead edit the graph's JSON form and
 * read it back.
 */
#include "Chain/ChainCoordinates.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <unordered_set>

#include "Text/CLocaleNumber.hpp"

namespace ChainCoordinates {

namespace {

using std::numbers::pi;
constexpr std::int64_t maxDivisions = 9007199254740991;  // 2^53 - 1

struct Entry {
  std::size_t nodeIndex;
  double radius;
  std::int64_t intervalIndex;
};

// A claimed lattice point; 0 and -0 are one radius.
struct Occupied {
  double radius;
  std::int64_t intervalIndex;
  friend bool operator==(const Occupied& a, const Occupied& b) {
    return a.radius == b.radius && a.intervalIndex == b.intervalIndex;
  }
};

struct OccupiedHash {
  std::size_t operator()(const Occupied& o) const noexcept {
    return std::hash<double>{}(o.radius == 0 ? 0.0 : o.radius) * 31 + std::hash<std::int64_t>{}(o.intervalIndex);
  }
};

double axisAngle(std::string_view polarAxis) { return polarAxis == "up" ? 90 : 0; }

Entry entryOf(const ChainNode& node, std::size_t index, std::int64_t divisions, double axis) {
  const double d = std::hypot(node.x, node.y);
  if (d < 1e-6) return {index, 0, 0};
  const double t = std::atan2(node.y, node.x) * 180 / pi - axis;
  // The angle less the axis can be negative; adding a turn between the two fmod calls brings it
  // into [0, 360), so -90 becomes 270.
  const double u = std::fmod(std::fmod(t, 360) + 360, 360);
  // The nearest ray can round up to the full turn, which is ray 0 again: with 4 divisions, 350
  // degrees gives round(3.89) = 4, and 4 % 4 = 0.
  const auto ray = static_cast<std::int64_t>(std::round(u / (360 / static_cast<double>(divisions)))) % divisions;
  return {index, std::round(d), ray};
}

void moveToLatticePoint(ChainNode& node, std::int64_t ray, std::int64_t divisions, double radius, double axis) {
  const double theta = (static_cast<double>(ray) * pi * 2) / static_cast<double>(divisions) + (axis * pi) / 180;
  const double x = radius * std::cos(theta);
  const double y = radius * std::sin(theta);
  // The cosine of pi/2 comes out near 6e-17, not 0, so tiny coordinates are set to 0 to keep nodes
  // exactly on the axes.
  node.x = std::abs(x) < 1e-6 ? 0 : x;
  node.y = std::abs(y) < 1e-6 ? 0 : y;
}

// The next radius out on a ray. Past 2^53 adding 1 no longer changes a double, so the search
// moves to the next representable value instead; an infinite radius has nowhere further to go.
std::optional<double> nextRadius(double radius) {
  if (std::isinf(radius)) return std::nullopt;
  const double next = radius + 1;
  return next != radius ? next : std::nextafter(radius, std::numeric_limits<double>::infinity());
}

// Example with axis 0, going from 4 divisions to 3: a node at (0, -5) has ray 3 and radius 5, and
// ray 3 is gone, so it folds to 3 % 3 = 0. If ray 0 is already claimed at radius 5, the node moves
// out to radius 6 and lands at (6, 0).
void placeStep(std::vector<ChainNode>& nodes, std::int64_t from, std::int64_t to, double axis) {
  std::vector<Entry> entries;
  entries.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) entries.push_back(entryOf(nodes[i], i, from, axis));
  std::unordered_set<Occupied, OccupiedHash> claimed;
  std::vector<Entry> pending;
  // Surviving nodes claim their points before a displaced node looks for one, so list order cannot
  // push a surviving node aside. They are not checked against each other: two that round to the
  // same point both stay there.
  for (const Entry& entry : entries) {
    if (entry.radius == 0 || entry.intervalIndex < to) {
      claimed.insert({entry.radius, entry.intervalIndex});
      moveToLatticePoint(nodes[entry.nodeIndex], entry.intervalIndex, to, entry.radius, axis);
    } else {
      pending.push_back(entry);
    }
  }
  std::ranges::sort(pending, [](const Entry& a, const Entry& b) {
    if (a.radius != b.radius) return a.radius < b.radius;
    if (a.intervalIndex != b.intervalIndex) return a.intervalIndex < b.intervalIndex;
    return a.nodeIndex < b.nodeIndex;
  });
  for (const Entry& entry : pending) {
    const std::int64_t ray = entry.intervalIndex % to;
    double radius = entry.radius;
    while (claimed.contains({radius, ray})) {
      const auto next = nextRadius(radius);
      if (!next) break;
      radius = *next;
    }
    claimed.insert({radius, ray});
    moveToLatticePoint(nodes[entry.nodeIndex], ray, to, radius, axis);
  }
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  const auto value = CLocaleNumber::parseDouble(text);
  if (!value || !std::isfinite(*value) || *value < 3) return std::nullopt;
  return value;
}

std::vector<ChainNode> placeOnDivisions(std::vector<ChainNode> nodes, std::int64_t previousDivisions,
                                        std::int64_t newDivisions, std::string_view polarAxis) {
  const auto inRange = [](std::int64_t count) { return count >= 3 && count <= maxDivisions; };
  if (!inRange(previousDivisions) || !inRange(newDivisions) || previousDivisions == newDivisions) return nodes;
  const double axis = axisAngle(polarAxis);
  const std::int64_t step = newDivisions > previousDivisions ? 1 : -1;
  // Stepping by one affects the result: going from 6 to 4 folds ray 5 onto ray 0 and then ray 4
  // onto ray 0, whereas one jump would send ray 5 to 5 % 4 = 1.
  for (std::int64_t count = previousDivisions; count != newDivisions; count += step)
    placeStep(nodes, count, count + step, axis);
  return nodes;
}

ChainGraph changingAngularDivisions(const ChainGraph& graph, std::int64_t previousDivisions, std::int64_t newDivisions,
                                    std::string_view polarAxis) {
  if (graph.grid != "polar") return graph;
  ChainGraph result = graph;
  result.nodes = placeOnDivisions(graph.nodes, previousDivisions, newDivisions, polarAxis);
  result.angularDivisions = newDivisions;
  return result;
}

ChainGraph changingPolarAxis(const ChainGraph& graph, std::string_view polarAxis) {
  const double turn = (axisAngle(polarAxis) - axisAngle(graph.polarAxis)) / 90;
  ChainValue::Array nodes;
  for (ChainNode node : graph.nodes) {
    const double x = node.x, y = node.y;
    // A quarter turn is an exact swap of coordinates with no rounding: from right to up, (2, 0)
    // becomes (0, 2). If the axis is unchanged, turn is 0 and the nodes keep their positions.
    if (turn == 1) {
      node.x = -y;
      node.y = x;
    } else if (turn == -1) {
      node.x = y;
      node.y = -x;
    }
    nodes.push_back(node.jsonValue());
  }
  // Rebuilding from JSON lets the graph's recorded input members pick up the new axis along with
  // the typed field.
  ChainObject members = *graph.jsonValue().objectValue();
  members.set("nodes", ChainValue::array(std::move(nodes)));
  members.set("polarAxis", ChainValue::string(std::string(polarAxis)));
  return ChainGraph::fromJSON(ChainValue::object(std::move(members)));
}

ChainGraph settingGrid(const ChainGraph& graph, std::string_view grid, std::int64_t angularDivisions) {
  ChainObject members = *graph.jsonValue().objectValue();
  const bool polar = grid == "polar";
  members.set("grid", ChainValue::string(std::string(grid)));
  members.set("angularDivisions", polar ? ChainValue::number(std::to_string(angularDivisions)) : ChainValue::null());
  members.set("polarAxis", ChainValue::string("right"));
  return ChainGraph::fromJSON(ChainValue::object(std::move(members)));
}

}  // namespace ChainCoordinates
