#include "Chain/ChainTextPrinter.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "Chain/ChainGraph.hpp"
#include "Chain/ChainSafeInteger.hpp"
#include "Chain/ChainTextParser.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/UnicodeText.hpp"

bool needsChainTextQuotes(std::string_view text) {
  for (char c : text) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_';
    if (!safe) return true;
  }
  return false;
}

namespace {

std::string quotedIfNeeded(std::string_view text) {
  if (!text.empty() && !needsChainTextQuotes(text)) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else out += c;
  }
  return out + "\"";
}

double roundHalfUp(double v) {
  if (v == 0 || !std::isfinite(v)) return v;
  const double f = std::floor(v);
  return v - f >= 0.5 ? f + 1 : f;
}

// A whole coordinate the reader accepts: finite, at most 2^53 - 1 in magnitude.
double readableInteger(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(roundHalfUp(v), -maxSafeIntegerAsDouble, maxSafeIntegerAsDouble);
}

double distanceSquared(double ax, double ay, double bx, double by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

// Places nodes as the reader will read them back: each printed position must be new, a polar
// origin is written "0 0", and a polar node lies within 10 of the box of the nodes before it.
// A node whose nearest grid position breaks a rule takes the closest position that keeps them.
class Placement {
 public:
  Placement(bool polar, double divisions, bool axisUp) : polar_(polar), n_(divisions), up_(axisUp) {}

  std::pair<double, double> place(double x, double y) {
    if (!std::isfinite(x)) x = std::isnan(x) ? 0 : std::copysign(maxSafeIntegerAsDouble, x);
    if (!std::isfinite(y)) y = std::isnan(y) ? 0 : std::copysign(maxSafeIntegerAsDouble, y);
    const std::pair<double, double> wanted = polar_ ? nearestPolar(x, y) : std::pair{readableInteger(x), readableInteger(y)};
    std::pair<double, double> chosen = wanted;
    if (!accepts(wanted)) {
      // A polar node far outside the earlier ones is first brought to the edge of their box.
      if (polar_ && !placed_.empty()) {
        x = std::clamp(x, minX_ - 10, maxX_ + 10);
        y = std::clamp(y, minY_ - 10, maxY_ + 10);
      }
      const std::pair<double, double> near = polar_ ? nearestPolar(x, y) : wanted;
      chosen = accepts(near) ? near : search(near, x, y);
    }
    record(chosen);
    return chosen;
  }

 private:
  std::pair<double, double> nearestPolar(double x, double y) const {
    const double r = std::hypot(x, y);
    if (r < 1e-6) return {0, 0};
    const double radius = std::min(roundHalfUp(r), maxSafeIntegerAsDouble);
    if (radius == 0) return {0, 0};  // the reader only accepts the origin as 0 0
    double degrees = std::atan2(y, x) * 180 / std::numbers::pi;
    if (up_) degrees -= 90;
    degrees = std::fmod(std::fmod(degrees, 360.0) + 360, 360.0);
    const double index = std::fmod(roundHalfUp(degrees / (360 / n_)), n_);
    return {radius, index};
  }

  ChainPoint pointOf(const std::pair<double, double>& p) const {
    if (!polar_) return {p.first, p.second};
    if (p.first == 0) return {0, 0};
    return ChainTextParser::polarPoint(p.first, p.second, n_, up_);
  }

  bool accepts(const std::pair<double, double>& p) const {
    if (taken_.count(p) != 0) return false;
    if (!polar_ || placed_.empty()) return true;
    const ChainPoint q = pointOf(p);
    return q.x >= minX_ - 10 && q.x <= maxX_ + 10 && q.y >= minY_ - 10 && q.y <= maxY_ + 10;
  }

  void record(const std::pair<double, double>& p) {
    taken_.insert(p);
    const ChainPoint q = pointOf(p);
    if (placed_.empty()) {
      minX_ = maxX_ = q.x, minY_ = maxY_ = q.y;
    } else {
      minX_ = std::min(minX_, q.x), maxX_ = std::max(maxX_, q.x);
      minY_ = std::min(minY_, q.y), maxY_ = std::max(maxY_, q.y);
    }
    placed_.push_back(p);
  }

  // Rings of growing grid distance around the wanted position; within the first ring that has an
  // acceptable position, the one nearest to the node's own point.
  std::pair<double, double> search(const std::pair<double, double>& wanted, double x, double y) const {
    const long limit = static_cast<long>(placed_.size()) + 24;
    for (long d = 1; d <= limit; ++d) {
      std::optional<std::pair<double, double>> best;
      double bestDistance = 0;
      const auto consider = [&](double a, double b) {
        if (polar_) {
          if (a < 0 || a > maxSafeIntegerAsDouble) return;
          if (a == 0) b = 0;
          b = std::fmod(std::fmod(b, n_) + n_, n_);
        } else if (std::fabs(a) > maxSafeIntegerAsDouble || std::fabs(b) > maxSafeIntegerAsDouble) {
          return;
        }
        const std::pair<double, double> candidate{a, b};
        if (!accepts(candidate)) return;
        const ChainPoint q = pointOf(candidate);
        const double distance = distanceSquared(q.x, q.y, x, y);
        if (!best || distance < bestDistance) best = candidate, bestDistance = distance;
      };
      for (long i = -d; i <= d; ++i) {
        const long rest = d - std::labs(i);
        consider(wanted.first + static_cast<double>(i), wanted.second + static_cast<double>(rest));
        if (rest != 0) consider(wanted.first + static_cast<double>(i), wanted.second - static_cast<double>(rest));
      }
      if (best) return *best;
    }
    // Far outside the placed nodes (polar bounds): beside an earlier node, along its own ray.
    for (const auto& p : placed_)
      for (double step : {1.0, -1.0, 2.0, -2.0, 3.0, -3.0, 4.0, -4.0, 5.0, -5.0, 6.0, -6.0, 7.0, -7.0})
        if (const std::pair<double, double> candidate{p.first + step, p.second}; candidate.first > 0 && accepts(candidate))
          return candidate;
    return wanted;
  }

  bool polar_;
  double n_;
  bool up_;
  std::set<std::pair<double, double>> taken_;
  std::vector<std::pair<double, double>> placed_;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace

namespace {

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace

std::string chainTextHead(const ChainGraph& graph) {
  std::vector<std::string> lines;
  lines.push_back(UnicodeText::canonicallyEqual(graph.mode, "undirected") ? "undirected" : "directed");
  const bool polar = UnicodeText::canonicallyEqual(graph.grid, "polar");
  const bool axisUp = UnicodeText::canonicallyEqual(graph.polarAxis, "up");
  const double divisions = graph.angularDivisions && *graph.angularDivisions >= 3 && *graph.angularDivisions <= 9007199254740991
                               ? static_cast<double>(*graph.angularDivisions)
                               : 12;
  if (polar) {
    lines.push_back("polar " + ChainValue::numberText(divisions));
    if (axisUp) lines.push_back("polar-axis up");
  } else {
    lines.push_back("cartesian");
  }
  for (const ChainParameter& p : graph.parameters) lines.push_back("param " + p.name + " " + p.valueExpression.value_or(p.value));

  // The reader trims node names; printing them trimmed keeps edge lines pointing at them.
  Placement placement(polar, divisions, axisUp);
  for (const ChainNode& node : graph.nodes) {
    const auto [a, b] = placement.place(node.x, node.y);
    std::string line = "node " + quotedIfNeeded(trimmingWhitespace(node.name)) + " " + ChainValue::numberText(a) + " " +
                       ChainValue::numberText(b);
    if (node.uniform) line += " uniform";
    lines.push_back(std::move(line));
  }
  return joinedLines(lines);
}

std::string chainTextEdges(const ChainGraph& graph) {
  std::vector<std::string> lines;
  std::map<std::string, const ChainNode*> byId;
  for (const ChainNode& node : graph.nodes) byId[UnicodeText::nfc(node.id)] = &node;
  std::set<std::pair<const ChainNode*, const ChainNode*>> printedPairs;
  for (const ChainEdge& edge : graph.edges) {
    const auto from = byId.find(UnicodeText::nfc(edge.from));
    const auto to = byId.find(UnicodeText::nfc(edge.to));
    if (from == byId.end() || to == byId.end()) continue;
    // A second edge between the same two nodes would be refused on reading.
    if (!printedPairs.insert({from->second, to->second}).second) continue;
    std::string weightText;
    if (!from->second->uniform) {
      // An empty expression or weight has no chain text; it prints as the weight, or as 0.
      if (edge.weightExpression && !edge.weightExpression->empty())
        weightText = " " + *edge.weightExpression;
      else
        weightText = " " + quotedIfNeeded(edge.weight && !edge.weight->empty() ? *edge.weight : "0");
    }
    std::string line = "edge " + quotedIfNeeded(trimmingWhitespace(from->second->name)) + " " +
                       quotedIfNeeded(trimmingWhitespace(to->second->name)) + weightText;
    // The reader refuses a straight self-loop.
    if (edge.routing && *edge.routing == "straight" && from->second != to->second) line += " straight";
    lines.push_back(std::move(line));
  }

  return joinedLines(lines);
}

std::string joinedChainText(std::string head, std::string_view edges) {
  if (!edges.empty()) {
    head.reserve(head.size() + 1 + edges.size());
    head += '\n';
    head += edges;
  }
  return head;
}

std::string ChainGraph::chainText() const { return joinedChainText(chainTextHead(*this), chainTextEdges(*this)); }
