/*
 * Reads chain text into a graph in two passes. The first splits each line into tokens and records
 * modes, parameters and nodes at once, but only queues edges, so an edge may name a node declared
 * further down. The second resolves the queued edges to node ids and weights, adds missing reverse
 * edges for undirected graphs, and hands everything to ChainGraph as JSON. All state lives in one
 * Reader, whose declared modes and the flag for the first node or edge enforce the order of the
 * lines.
 */
#include "Chain/ChainTextParser.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "ExactValues/ExactExpression.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/CLocaleNumber.hpp"
#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

// The characters are checked before the number is parsed, so "1.5", "1e3" and "+5" are refused, as
// are "" and a lone "-". Leading zeros pass: "007" is 7.
std::optional<double> parseIntegerToken(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  const auto value = CLocaleNumber::parseDouble(text);
  // The bound also catches digits a double cannot hold: 9007199254740993 rounds to
  // 9007199254740992, which is already too large.
  if (!value || std::fabs(*value) > 9007199254740991.0) return std::nullopt;
  return value;
}

bool isSingleASCIILetter(std::string_view text) {
  return text.size() == 1 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

namespace ChainTextParser {

// For r 2, k 3 and n 12 the angle is a quarter turn, giving (0, 2), or (-2, 0) with the axis up.
// Reducing k first makes index 15 give exactly the same point as 3. n must not be zero; the reader
// guarantees at least 3.
ChainPoint polarPoint(double r, double k, double n, bool axisUp) {
  const double m = std::fmod(k, n);
  const double offset = axisUp ? 90 * std::numbers::pi / 180 : 0;
  const double angle = offset + (m * std::numbers::pi * 2) / n;
  ChainPoint point{r * std::cos(angle), r * std::sin(angle)};
  // The cosine of a quarter turn is not exactly zero in floating point, so tiny remainders are
  // snapped to 0.
  if (std::fabs(point.x) < 1e-6) point.x = 0;
  if (std::fabs(point.y) < 1e-6) point.y = 0;
  return point;
}

std::vector<std::string> tokenize(std::string_view line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  const auto scalarAt = [&](std::size_t at) { return Utf8::decode(line, at); };
  while (true) {
    while (i < line.size() && isTextWhitespace(scalarAt(i).value)) i += scalarAt(i).length;
    // Outside quotes a # starts a comment, so a blank or comment line returns no tokens.
    if (i >= line.size() || line[i] == '#') return tokens;
    if (line[i] == '"') {
      ++i;
      if (i >= line.size()) throw ChainGraphError("unterminated quoted token.");
      std::string token;
      while (true) {
        if (i >= line.size()) throw ChainGraphError("unterminated quoted token.");
        const char c = line[i];
        if (c == '"') {
          ++i;
          // Text directly after a closing quote is an error, so "a"b is not silently read as two
          // tokens.
          if (i < line.size() && line[i] != '#' && !isTextWhitespace(scalarAt(i).value))
            throw ChainGraphError("expected whitespace after closing quote.");
          break;
        }
        if (c == '\\') {
          if (i + 1 >= line.size()) throw ChainGraphError("unsupported escape at end of line in quoted token.");
          const Utf8::Scalar next = scalarAt(i + 1);
          // Only a backslash and a quote can be escaped. The message takes the length of the whole
          // character, so it never cuts a multibyte one.
          if (line[i + 1] != '\\' && line[i + 1] != '"')
            throw ChainGraphError("unsupported escape \\" + std::string(line.substr(i + 1, next.length)) +
                                  " in quoted token.");
          token.push_back(line[i + 1]);
          i += 2;
          continue;
        }
        // Inside quotes everything else is kept as it is, including # and whitespace, and "" gives
        // an empty token.
        const Utf8::Scalar s = scalarAt(i);
        token.append(line, i, s.length);
        i += s.length;
      }
      tokens.push_back(std::move(token));
      continue;
    }
    const std::size_t start = i;
    while (i < line.size()) {
      const Utf8::Scalar s = scalarAt(i);
      // A # ends a bare token even without a space before it: a#b reads as a.
      if (s.value == '#' || isTextWhitespace(s.value)) break;
      if (s.value == '"') throw ChainGraphError("a quote must begin a token.");
      i += s.length;
    }
    tokens.emplace_back(line.substr(start, i - start));
  }
}

namespace {

// An edge line waiting for the second pass. The line number is kept so that errors found then can
// still name the line.
struct Pending {
  std::string from;
  std::string to;
  std::vector<std::string> weights;
  bool straight = false;
  std::size_t line = 0;
};

// A node's place in nodes_ fixes its id: the first is n1.
struct NodeRecord {
  std::string name;
  double x = 0;
  double y = 0;
  bool uniform = false;
};

// An edge after resolving: from and to are node ids here, not names, and weight is empty when the
// source is uniform.
struct EdgeRecord {
  std::string from;
  std::string to;
  std::optional<std::string> weight;
  std::optional<std::string> expression;
  bool straight = false;
};

std::string joined(const std::vector<std::string>& tokens, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < tokens.size(); ++i) {
    if (i > from) out += ' ';
    out += tokens[i];
  }
  return out;
}

// The zero byte keeps the two parts apart; without it n1 with n11 and n11 with n1 would share the
// key n1n11 n1 style of ambiguity.
std::string pairKey(const std::string& from, const std::string& to) {
  std::string key = from;
  key.push_back('\0');
  key += to;
  return key;
}

class Reader {
 public:
  ChainGraph read(std::string_view text) {
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (true) {
      const std::size_t end = text.find('\n', start);
      const bool last = end == std::string_view::npos;
      std::string_view line = text.substr(start, last ? std::string_view::npos : end - start);
      // The carriage return is dropped only as part of a line ending, so one at the very end of
      // the text stays in the line.
      if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNumber;
      readLine(line, lineNumber);
      if (last) break;
      start = end + 1;
    }
    if (graphMode_.empty()) throw ChainGraphError("Graph mode declaration is required.");
    if (coordinateMode_.empty()) throw ChainGraphError("Coordinate mode declaration is required.");
    // Edges are resolved first because the completion works on node ids and on the finished edge
    // list.
    resolveEdges();
    if (graphMode_ == "undirected") completeUndirected();
    return assemble();
  }

 private:
  [[noreturn]] static void fail(std::size_t line, const std::string& message) {
    throw ChainGraphError("Line " + std::to_string(line) + ": " + message);
  }

  void readLine(std::string_view line, std::size_t n) {
    std::vector<std::string> tokens;
    try {
      tokens = tokenize(line);
    } catch (const ChainGraphError& error) {
      // The tokenizer does not know its line, so the number is added here.
      fail(n, error.message());
    }
    if (tokens.empty()) return;
    const std::string keyword = UnicodeText::lowercased(tokens[0]);
    if (keyword == "directed" || keyword == "undirected") {
      if (tokens.size() > 1) fail(n, keyword + " does not accept additional values.");
      if (!graphMode_.empty()) fail(n, "graph mode may only be declared once.");
      graphMode_ = keyword;
      return;
    }
    if (keyword == "cartesian" || keyword == "polar") {
      if (!coordinateMode_.empty()) fail(n, "coordinate mode may only be declared once.");
      if (keyword == "cartesian") {
        if (tokens.size() > 1) fail(n, "cartesian does not accept additional values.");
        coordinateMode_ = keyword;
        return;
      }
      if (tokens.size() != 2) fail(n, "polar needs an interval count.");
      const auto count = parseIntegerToken(tokens[1]);
      // The lower limit of 3 also keeps the later divisions and remainders by this count away from
      // zero.
      if (!count || *count < 3) fail(n, "polar interval count must be an integer of at least 3.");
      coordinateMode_ = keyword;
      angularCount_ = *count;
      return;
    }
    if (keyword == "polar-axis") {
      // The axis must be known before the first polar node, because readNode turns positions into
      // points at once.
      if (coordinateMode_ != "polar" || polarAxisDeclared_ || nodeOrEdgeRead_ || tokens.size() != 2 ||
          (tokens[1] != "right" && tokens[1] != "up"))
        fail(n, "declare polar-axis right or up once, after polar and before nodes and edges.");
      polarAxis_ = tokens[1];
      polarAxisDeclared_ = true;
      return;
    }
    if (graphMode_.empty() || coordinateMode_.empty())
      fail(n, "declare graph mode and coordinate mode before nodes and edges.");
    if (keyword == "param") return readParameter(tokens, n);
    if (keyword == "node") return readNode(tokens, n);
    if (keyword == "edge") {
      if (tokens.size() < 3) fail(n, "edge needs from and to, with an optional weight and straight.");
      Pending pending{tokens[1], tokens[2], {tokens.begin() + 3, tokens.end()}, false, n};
      // A last word "straight", in any letter case, is a flag. "edge a b 1 / 2 straight" leaves 1,
      // / and 2 as the weight.
      if (!pending.weights.empty() && UnicodeText::lowercased(pending.weights.back()) == "straight") {
        pending.weights.pop_back();
        pending.straight = true;
      }
      pending_.push_back(std::move(pending));
      nodeOrEdgeRead_ = true;
      return;
    }
    fail(n, "unknown command " + tokens[0] + ".");
  }

  void readParameter(const std::vector<std::string>& tokens, std::size_t n) {
    if (nodeOrEdgeRead_) fail(n, "parameters must be declared before nodes and edges.");
    // The equals sign is optional when it stands as its own token: "param p = 1/2" and "param p
    // 1/2" are the same.
    const std::size_t valueStart = tokens.size() >= 3 && tokens[2] == "=" ? 3 : 2;
    if (tokens.size() <= valueStart) fail(n, "param needs a single-letter name and probability value.");
    const std::string& name = tokens[1];
    if (!isSingleASCIILetter(name)) fail(n, "parameter name must be one ASCII letter.");
    // Names are case sensitive, so p and P are two parameters.
    if (parameterValues_.count(name) != 0) fail(n, "duplicate parameter " + name + ".");
    const auto parsed = ExactExpression::parseProbability(joined(tokens, valueStart));
    if (!parsed) fail(n, "parameter value must be an exact constant expression from 0 to 1.");
    ChainParameter parameter;
    parameter.name = name;
    parameter.value = parsed->value;
    // The written form is kept only when it differs from the value, so a plain value carries no
    // expression.
    if (parsed->source != parsed->value) parameter.valueExpression = parsed->source;
    parameters_.push_back(std::move(parameter));
    parameterValues_.emplace(name, parsed->rational);
  }

  void readNode(const std::vector<std::string>& tokens, std::size_t n) {
    if (tokens.size() != 4 && tokens.size() != 5) fail(n, "node needs name and two coordinates, with optional uniform.");
    std::string name = trimmingWhitespace(tokens[1]);
    if (name.empty()) fail(n, "node name is required.");
    if (nodeIds_.count(name) != 0) fail(n, "duplicate node " + name + ".");
    bool uniform = false;
    if (tokens.size() == 5) {
      const std::string option = UnicodeText::lowercased(tokens[4]);
      // An empty quoted option counts as no option.
      if (!option.empty() && option != "uniform") fail(n, "unknown node option " + tokens[4] + ".");
      uniform = option == "uniform";
    }
    const auto a = parseIntegerToken(tokens[2]);
    const auto b = a ? parseIntegerToken(tokens[3]) : std::nullopt;
    if (!a || !b) fail(n, "node coordinates must be integers.");
    double x, y;
    std::pair<double, double> position;
    if (coordinateMode_ == "polar") {
      const double r = *a, k = *b;
      if (r < 0 || k < 0) fail(n, "polar radius and interval index must be nonnegative integers.");
      // The origin has a single spelling, as every index at radius 0 would mean the same point and
      // slip past the duplicate check.
      if (r == 0) {
        if (k != 0) fail(n, "the polar origin must be written as 0 0.");
        x = 0, y = 0, position = {0, 0};
      } else {
        const ChainPoint point = polarPoint(r, k, angularCount_, polarAxis_ == "up");
        // The index is reduced for the duplicate check: with 12 intervals, "2 1" and "2 13" are
        // the same position.
        x = point.x, y = point.y, position = {r, std::fmod(k, angularCount_)};
      }
    } else {
      x = *a, y = *b, position = {*a, *b};
    }
    if (positions_.count(position) != 0) fail(n, "duplicate node position.");
    // The first polar node may lie anywhere; each later one must be within 10 of the box around
    // those before it. After a first node at the origin, radius 10 along the x axis is accepted
    // and 11 is refused. Node order therefore matters.
    if (coordinateMode_ == "polar" && !nodes_.empty()) {
      double minX = nodes_[0].x, maxX = minX, minY = nodes_[0].y, maxY = minY;
      for (const NodeRecord& node : nodes_) {
        minX = std::min(minX, node.x), maxX = std::max(maxX, node.x);
        minY = std::min(minY, node.y), maxY = std::max(maxY, node.y);
      }
      if (x < minX - 10 || x > maxX + 10 || y < minY - 10 || y > maxY + 10)
        fail(n, "node position is outside the allowed placement bounds.");
    }
    positions_.insert(position);
    // The id uses the count before this node is added, and the name must be copied into the map
    // before the next line moves it away.
    nodeIds_.emplace(name, "n" + std::to_string(nodes_.size() + 1));
    nodes_.push_back({std::move(name), x, y, uniform});
    nodeOrEdgeRead_ = true;
  }

  void resolveEdges() {
    std::set<std::string> usedPairs;
    for (const Pending& p : pending_) {
      const auto from = nodeIds_.find(p.from);
      const auto to = nodeIds_.find(p.to);
      if (from == nodeIds_.end() || to == nodeIds_.end()) fail(p.line, "edge references an unknown node.");
      // Pairs have a direction, so a to b and b to a may both be declared, but neither twice.
      if (!usedPairs.insert(pairKey(from->second, to->second)).second)
        fail(p.line, "duplicate edge " + p.from + " to " + p.to + ".");
      if (from->second == to->second && p.straight) fail(p.line, "self-loop edges cannot use straight.");
      const bool uniformSource = nodes_[nodeIndex(from->second)].uniform;
      if (uniformSource && !p.weights.empty()) fail(p.line, "edges from uniform nodes cannot include a weight.");
      EdgeRecord edge{from->second, to->second, std::nullopt, std::nullopt, p.straight};
      if (!uniformSource) {
        const std::string t = collapsingWhitespace(joined(p.weights, 0));
        // Matches exactly "1-" and one letter, such as 1-p. References are handled before the
        // constant parser, which is left with constants only.
        const bool complement = t.size() == 3 && t[0] == '1' && t[1] == '-' && isSingleASCIILetter(t.substr(2));
        if (isSingleASCIILetter(t) || complement) {
          const std::string letter = complement ? t.substr(2) : t;
          const auto value = parameterValues_.find(letter);
          if (value == parameterValues_.end()) fail(p.line, "edge references undeclared parameter " + letter + ".");
          // With p at 1/3, 1-p stores the weight 2/3 and keeps "1-p" as the expression.
          edge.weight = (complement ? ExactRational::one() - value->second : value->second).description();
          edge.expression = t;
        } else {
          // An edge written without a weight gets 0, and no expression is recorded for it.
          const auto parsed = ExactExpression::parseProbability(p.weights.empty() ? std::string("0") : t);
          if (!parsed) fail(p.line, "edge weight must be an exact constant expression from 0 to 1.");
          edge.weight = parsed->value;
          if (!p.weights.empty() && parsed->source != parsed->value) edge.expression = parsed->source;
        }
      }
      edges_.push_back(std::move(edge));
    }
  }

  // Undoes the numbering in readNode: n3 is index 2.
  std::size_t nodeIndex(const std::string& id) const { return std::stoul(id.substr(1)) - 1; }

  // Gives each one-way edge its reverse, then makes both directions of a pair straight if either
  // is.
  void completeUndirected() {
    std::set<std::string> pairs;
    for (const EdgeRecord& e : edges_) pairs.insert(pairKey(e.from, e.to));
    // The count is fixed beforehand so that the loop does not walk over the edges it adds.
    const std::size_t declared = edges_.size();
    for (std::size_t i = 0; i < declared; ++i) {
      // A copy, because push_back can move the vector's storage and would leave a reference
      // dangling.
      const EdgeRecord e = edges_[i];
      if (e.from == e.to || pairs.count(pairKey(e.to, e.from)) != 0) continue;
      const bool uniformSource = nodes_[nodeIndex(e.to)].uniform;
      // The reverse weighs 0, so it adds no probability to its source; from a uniform node it has
      // no weight, as for declared edges.
      edges_.push_back({e.to, e.from, uniformSource ? std::nullopt : std::optional<std::string>("0"), std::nullopt,
                        e.straight});
      pairs.insert(pairKey(e.to, e.from));
    }
    std::set<std::string> straightPairs;
    for (const EdgeRecord& e : edges_)
      if (e.straight) straightPairs.insert(pairKey(e.from, e.to));
    for (EdgeRecord& e : edges_)
      if (e.from != e.to && straightPairs.count(pairKey(e.to, e.from)) != 0) e.straight = true;
  }

  ChainGraph assemble() const {
    ChainObject graph;
    graph.set("mode", ChainValue::string(graphMode_));
    graph.set("grid", ChainValue::string(coordinateMode_));
    // Only a polar grid has divisions; a cartesian one stores null.
    graph.set("angularDivisions", coordinateMode_ == "polar" ? ChainValue::number(ChainValue::numberText(angularCount_))
                                                             : ChainValue::null());
    graph.set("polarAxis", ChainValue::string(polarAxis_));
    ChainValue::Array list;
    for (const ChainParameter& p : parameters_) list.push_back(p.jsonValue());
    graph.set("parameters", ChainValue::array(std::move(list)));
    // The list was moved from, so it is emptied explicitly before reuse.
    list = {};
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      // This numbering must match readNode, since the edges already refer to these ids.
      ChainNode node{"n" + std::to_string(i + 1), nodes_[i].name, nodes_[i].x, nodes_[i].y, nodes_[i].uniform, {}};
      list.push_back(node.jsonValue());
    }
    graph.set("nodes", ChainValue::array(std::move(list)));
    list = {};
    for (std::size_t i = 0; i < edges_.size(); ++i) {
      const EdgeRecord& e = edges_[i];
      ChainEdge edge;
      // Declared edges are numbered first, in text order, followed by the added reverse edges.
      edge.id = "e" + std::to_string(i + 1);
      edge.from = e.from;
      edge.to = e.to;
      edge.weight = e.weight;
      edge.weightExpression = e.expression;
      if (e.straight) edge.routing = "straight";
      list.push_back(edge.jsonValue());
    }
    graph.set("edges", ChainValue::array(std::move(list)));
    return ChainGraph::fromJSON(ChainValue::object(std::move(graph)));
  }

  std::string graphMode_;
  std::string coordinateMode_;
  double angularCount_ = 0;
  std::string polarAxis_ = "right";
  bool polarAxisDeclared_ = false;
  // Set by the first node or edge line; from then on param and polar-axis are refused.
  bool nodeOrEdgeRead_ = false;
  // The list keeps declaration order for the output, while the map holds the exact values that
  // edge weights look up.
  std::vector<ChainParameter> parameters_;
  std::map<std::string, ExactRational> parameterValues_;
  std::vector<NodeRecord> nodes_;
  std::map<std::string, std::string> nodeIds_;  // trimmed name (exact bytes) -> id
  std::set<std::pair<double, double>> positions_;
  std::vector<Pending> pending_;
  std::vector<EdgeRecord> edges_;
};

}  // namespace

// A new Reader for each call, because its state builds up while reading and is never reset.
ChainGraph parse(std::string_view text) { return Reader().read(text); }

}  // namespace ChainTextParser
