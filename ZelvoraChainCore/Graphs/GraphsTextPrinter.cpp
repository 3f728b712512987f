// GraphsGraph::graphText: the printed graph text of a graph.

#include <cmath>
#include <numbers>
#include <unordered_map>

#include "ExactValues/TextWhitespace.hpp"
#include "Graphs/GraphsGraph.hpp"
#include "Text/Utf8.hpp"

namespace {

// Halves round toward positive infinity (-2.5 gives -2); zero, infinities and NaN stay.
double roundedHalfUp(double v) {
  // Returning these unchanged matters to the polar step below, where a plain zero is common.
  if (v == 0 || !std::isfinite(v)) return v;
  const double floor = std::floor(v);
  // Testing the fraction avoids adding 0.5 before the floor, a sum that can itself round up. For
  // -2.5 the floor is -3 and the fraction 0.5, so the result is -2; for 2.4 the fraction is below
  // 0.5 and the result is 2.
  return v - floor >= 0.5 ? floor + 1 : floor;
}

// A name is printed bare unless it is empty or holds a double quote, a # or whitespace.
// Backslashes are doubled only inside quotes, so a\b stays as it is, while a "b becomes "a \"b".
std::string nameToken(const std::string& name) {
  bool quoted = name.empty();
  for (std::size_t i = 0; i < name.size() && !quoted;) {
    const Utf8::Scalar s = Utf8::decode(name, i);
    quoted = s.value == '"' || s.value == '#' || isTextWhitespace(s.value);
    i += s.length;
  }
  if (!quoted) return name;
  std::string token = "\"";
  for (const char c : name) {
    if (c == '\\' || c == '"') token += '\\';
    token += c;
  }
  return token + '"';
}

}  // namespace

std::string GraphsGraph::graphText(bool weighted) const {
  const bool polar = grid == "polar";
  // An absent or zero division count becomes 12, which keeps the division and the modulo below
  // from dividing by zero.
  const std::int64_t intervals = angularDivisions && *angularDivisions != 0 ? *angularDivisions : 12;
  std::string text = mode == "undirected" ? "undirected" : "directed";
  text += polar ? "\npolar " + std::to_string(intervals) : "\ncartesian";
  if (polar && polarAxis == "up") text += "\npolar-axis up";
  if (weighted) {
    for (const GraphsParameter& parameter : parameters)
      text += "\nparam " + parameter.name + " " + (parameter.valueSource.empty() ? parameter.value : parameter.valueSource);
  }
  // Edges refer to nodes by id but are printed by name. If an id repeats, the later node's name
  // wins.
  std::unordered_map<std::string, std::string> namesByID;
  for (const ChainNode& node : nodes) {
    namesByID[node.id] = node.name;
    std::string first, second;
    if (!polar) {
      first = ChainValue::numberText(roundedHalfUp(node.x));
      second = ChainValue::numberText(roundedHalfUp(node.y));
    } else if (const double r = std::hypot(node.x, node.y); r < 1e-6) {
      // So close to the origin the angle carries no meaning, so radius and angle step both print
      // as 0.
      first = second = "0";
    } else {
      const double degrees = std::atan2(node.y, node.x) * 180 / std::numbers::pi - (polarAxis == "up" ? 90 : 0);
      // fmod keeps the sign of its dividend, so 360 is added and the result folded again: -90
      // becomes 270, and 360 becomes 0.
      const double angle = std::fmod(std::fmod(degrees, 360) + 360, 360);
      const double q = roundedHalfUp(angle / (360.0 / static_cast<double>(intervals)));
      first = ChainValue::numberText(roundedHalfUp(r));
      // Rounding can reach the full turn: with 12 intervals, 350 degrees is 11.67 steps, rounds to
      // 12 and wraps to 0.
      second = std::to_string(static_cast<std::int64_t>(q) % intervals);
    }
    text += "\nnode " + nameToken(node.name) + " " + first + " " + second + (node.uniform ? " uniform" : "");
  }
  for (const GraphsEdge& edge : edges) {
    const auto from = namesByID.find(edge.from);
    const auto to = namesByID.find(edge.to);
    // An edge with an end that matches no node has no name to print and is left out.
    if (from == namesByID.end() || to == namesByID.end()) continue;
    text += "\nedge " + nameToken(from->second) + " " + nameToken(to->second);
    if (weighted) text += " " + (!edge.weightSource.empty() ? edge.weightSource : !edge.weight.empty() ? edge.weight : "1");
    if (edge.routing == "straight") text += " straight";
  }
  return text;
}
