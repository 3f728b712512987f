/*
 * Builds the preset chain graphs from text parameters. The dispatcher at the end reads the
 * parameters, picks a builder by key, then passes the finished graph through ChainGraphModel and
 * resolves its parameter weights. The builders share their parts: one lays nodes on a circle, one
 * numbers weighted edges as it appends them, one splits undirected edges into two directions, and
 * the live families sample their edges from a coupling. Probabilities are computed as exact
 * rationals and written back as text. Edges refer to nodes by ids such as "n1", so node numbers
 * and edge ends must be made by the same rule.
 */
#include "Chain/ChainBuilders.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <chrono>
#include <cmath>
#include <numbers>
#include <set>

#include "Chain/ChainGraphModel.hpp"
#include "Chain/GraphsBuilders.hpp"
#include "ExactValues/ExactExpression.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/CLocaleNumber.hpp"

namespace ChainBuilders {

namespace {

using std::numbers::pi;
const char* const thresholdMessage = "Random edge thresholds must be numbers from 0 up to, but not including, 1.";

std::string nodeID(std::int64_t number) { return "n" + std::to_string(number); }

ChainNode plainNode(std::int64_t number, double x, double y) {
  ChainNode node;
  node.id = nodeID(number);
  node.name = std::to_string(number);
  node.x = x;
  node.y = y;
  return node;
}

// Cartesian callers pass no angular divisions; polar callers pass the number of directions their
// circle is divided into.
ChainGraph undirectedGraph(std::string grid, std::optional<std::int64_t> angularDivisions) {
  ChainGraph graph;
  graph.mode = "undirected";
  graph.grid = std::move(grid);
  graph.angularDivisions = angularDivisions;
  graph.polarAxis = "right";
  return graph;
}

// Draws once from the source and rejects NaN, infinities and anything outside [0, 1). The last
// line turns negative zero, which passes the range test, into plain 0.0.
double checkedThreshold(const RandomUnit& randomUnit) {
  const double value = randomUnit();
  if (!std::isfinite(value) || value < 0 || value >= 1) throw ChainBuilderError("RangeError", thresholdMessage);
  return value == 0 ? 0.0 : value;
}

// Validates the built coupling and samples it at its own probability.
std::pair<ChainCoupling, std::vector<ChainEdge>> sampledCoupling(const ChainCoupling& coupling) {
  auto valid = coupling.validate();
  if (!valid) throw ChainGraphError("The G(n,p) live coupling is invalid.");
  const auto weight = ExactRational::parseWeight(valid->probability);
  if (!weight.ok) throw ChainGraphError("Edge probability must be a decimal or fraction from 0 to 1.");
  auto edges = valid->edges(weight.rational.doubleValue());
  return {std::move(*valid), std::move(edges)};
}

// Serves both G(n,p) and the complete graph. A null randomUnit means that nothing is drawn and
// every candidate gets threshold 0.
ChainBuiltGraph randomGraph(std::string_view nText, std::string_view pText, bool live, const RandomUnit* randomUnit) {
  const std::int64_t n = integerParameter(nText, 1, 50, "Node count must be an integer from 1 to 50.");
  const auto p = probabilityParameter(pText, "Edge probability");
  CircleLayout layout = circleLayout(n);
  ChainCoupling coupling;
  coupling.initialProbability = p.normalized;
  coupling.probability = p.normalized;
  for (const ChainNode& node : layout.nodes) coupling.nodeIDs.push_back(node.id);
  std::int64_t k = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    // Visits each unordered pair once, in the order (1,2), (1,3), and so on, with one draw per
    // pair, so a source that repeats its values gives the same thresholds again. For n = 4 there
    // are 6 candidates.
    for (std::int64_t j = i + 1; j < n; ++j, ++k) {
      ChainCouplingCandidate candidate;
      candidate.threshold = randomUnit ? checkedThreshold(*randomUnit) : 0.0;
      candidate.left = nodeID(i + 1);
      candidate.right = nodeID(j + 1);
      // Each pair owns two consecutive ids whether or not its edges are sampled: k = 0 gives e1
      // and e2, k = 1 gives e3 and e4.
      candidate.forwardID = "e" + std::to_string(2 * k + 1);
      candidate.reverseID = "e" + std::to_string(2 * k + 2);
      // Neighbours on the circle, including the closing pair of first and last node, are routed
      // "auto"; chords are straight. With n = 5, pairs 1-2 and 1-5 are "auto" and 1-3 is
      // "straight".
      candidate.routing = (j == i + 1 || (i == 0 && j == n - 1)) ? "auto" : "straight";
      coupling.candidates.push_back(std::move(candidate));
    }
  }
  auto [valid, edges] = sampledCoupling(coupling);
  if (!live) {
    // Without a coupling to match, the sampled edges are renumbered from e1 without gaps. A live
    // graph keeps the ids that came with its coupling.
    for (std::size_t index = 0; index < edges.size(); ++index) edges[index].id = "e" + std::to_string(index + 1);
  }
  ChainGraph graph = undirectedGraph("polar", layout.angularDivisions);
  graph.nodes = std::move(layout.nodes);
  graph.edges = std::move(edges);
  if (!live) return {std::move(graph), std::nullopt};
  // The JSON copy must be written before the coupling is moved into the result on the next line.
  graph.extraFields.set("erdosRenyiCoupling", coupling.jsonValue());
  return {std::move(graph), std::move(coupling)};
}

// Coin Pattern Race automaton.
struct CoinRace {
  std::string a;
  std::string b;
  // The prefixes of both patterns, from the empty string up to the full patterns. A state is the
  // part of the recent flips that can still grow into a pattern.
  std::set<std::string> states;

  enum class Kind { absorbing, tie, transient };
  struct Step {
    std::string state;
    Kind kind;
  };

  // Gives the state after one more flip. Finished patterns are tested before prefixes, and both at
  // once before either alone: with a = "H" and b = "TH", state "T" and flip H give "TH", which
  // ends in both, so the result is the tie.
  Step step(const std::string& s, char flip) const {
    const std::string t = s + flip;
    const bool endsA = t.ends_with(a);
    const bool endsB = t.ends_with(b);
    if (endsA && endsB) return {"Tie", Kind::tie};
    if (endsA) return {a, Kind::absorbing};
    if (endsB) return {b, Kind::absorbing};
    // Looks for the longest ending of the flips that is a known prefix, since a shorter one would
    // forget progress. With "HH" against "TH", state "H" and flip T give "HT"; that is no prefix,
    // but "T" is, so the race goes on from "T". With no match it falls back to the empty start
    // state.
    for (std::size_t length = std::min(t.size(), std::max(a.size(), b.size())); length >= 1; --length) {
      const std::string end = t.substr(t.size() - length);
      if (states.contains(end)) return {end, Kind::transient};
    }
    return {"", Kind::transient};
  }

  // Orders states by length, then prefixes of a before the others, then alphabetically. This fixes
  // the node numbers, which follow the sorted order.
  bool before(const std::string& x, const std::string& y) const {
    if (x.size() != y.size()) return x.size() < y.size();
    const bool xa = a.starts_with(x);
    const bool ya = a.starts_with(y);
    if (xa != ya) return xa;
    return x < y;
  }
};

bool isCoinPattern(const std::optional<std::string>& pattern) {
  return pattern && !pattern->empty() && std::ranges::all_of(*pattern, [](char c) { return c == 'H' || c == 'T'; });
}

// Fixed x and y positions for dimensions 2 to 4, indexed by the vertex read as a binary number:
// vertex 01 of the square takes cube2[1], which is (3, 0). The entries must stay in that order.
const std::array<std::array<double, 2>, 4> cube2 = {{{0, 0}, {3, 0}, {0, 3}, {3, 3}}};
const std::array<std::array<double, 2>, 8> cube3 = {{{0, 0}, {3, 0}, {0, 3}, {3, 3}, {1, 1}, {4, 1}, {1, 4}, {4, 4}}};
const std::array<std::array<double, 2>, 16> cube4 = {{{0, 0}, {-4, -3}, {3, 0}, {7, -3}, {0, 3}, {-4, 6}, {3, 3}, {7, 6},
                                                      {1, 1}, {-3, -2}, {4, 1}, {8, -2}, {1, 4}, {-3, 7}, {4, 4}, {8, 7}}};

}  // namespace

std::int64_t integerParameter(std::string_view text, std::int64_t minimum, std::int64_t maximum, const std::string& message) {
  return GraphsBuilders::integerParameter(text, minimum, maximum, message);
}

ExactRational::ParsedWeight probabilityParameter(std::string_view text, const std::string& label) {
  auto weight = ExactRational::parseWeight(text);
  if (!weight.ok) throw ChainBuilderError("RangeError", label + " must be a decimal or fraction from 0 to 1.");
  return weight;
}

ExactRational complement(const ExactRational& r) { return ExactRational::one() - r; }

// Spaces the nodes evenly, starting at angle 0. A count of zero or less gives no nodes and 0
// divisions.
CircleLayout circleLayout(std::int64_t count) {
  CircleLayout layout;
  if (count <= 0) return layout;
  double radius = 3;
  // One or two nodes keep radius 3 on a finer division than their count. Two nodes take every
  // second of four directions, which puts them at (3, 0) and (-3, 0).
  if (count == 1) layout.angularDivisions = 3;
  else if (count == 2) layout.angularDivisions = 4;
  else {
    layout.angularDivisions = count;
    const double s = std::sin(pi / static_cast<double>(count));
    // Neighbours on a circle of radius r are 2r sin(pi / count) apart, so this is the radius that
    // keeps them at least 3 apart, rounded up to a whole number. For 12 nodes, 3 / 0.518 is about
    // 5.8, which gives 6.
    radius = std::ceil(3 / (s + s));
  }
  // Rounding in sin and cos leaves tiny remainders where the true coordinate is 0, as for the
  // cosine of a quarter turn; these become exactly 0.
  const auto snapped = [](double v) { return std::abs(v) < 1e-6 ? 0.0 : v; };
  for (std::int64_t i = 1; i <= count; ++i) {
    const std::int64_t c = count == 2 ? 2 * (i - 1) : i - 1;
    const double angle = ((static_cast<double>(c) * pi) * 2) / static_cast<double>(layout.angularDivisions);
    ChainNode node = plainNode(i, snapped(radius * std::cos(angle)), snapped(radius * std::sin(angle)));
    node.uniform = true;
    layout.nodes.push_back(std::move(node));
  }
  return layout;
}

// Takes zero-based indexes and writes one-based node ids, so index 0 becomes "n1". The edge id
// comes from the current length of the list, so ids stay unique only while edges are appended and
// none is removed in between.
void appendEdge(std::int64_t fromIndex, std::int64_t toIndex, const ExactRational& weight, std::vector<ChainEdge>& edges) {
  ChainEdge edge;
  edge.id = "e" + std::to_string(edges.size() + 1);
  edge.from = nodeID(fromIndex + 1);
  edge.to = nodeID(toIndex + 1);
  edge.weight = weight.description();
  edges.push_back(std::move(edge));
}

ChainGraph chainForm(const ChainGraph& graph) {
  ChainGraph result = graph;
  for (ChainNode& node : result.nodes) node.uniform = true;
  result.edges.clear();
  for (const ChainEdge& edge : graph.edges) {
    ChainEdge forward = edge;
    forward.id = edge.id + "a";
    forward.weight.reset();
    // Copied after the weight is cleared, so neither direction has one, while the other fields
    // carry over to both. Edge e3 from n1 to n2 becomes e3a from n1 to n2 and e3b from n2 to n1.
    ChainEdge reverse = forward;
    reverse.id = edge.id + "b";
    std::swap(reverse.from, reverse.to);
    result.edges.push_back(std::move(forward));
    result.edges.push_back(std::move(reverse));
  }
  return result;
}

ChainBuiltGraph erdosRenyi(std::string_view n, std::string_view p, bool live, const RandomUnit& randomUnit) {
  return randomGraph(n, p, live, &randomUnit);
}

ChainBuiltGraph complete(std::string_view n, std::string_view p, bool live) { return randomGraph(n, p, live, nullptr); }

ChainBuiltGraph grid(std::string_view rowsText, std::string_view columnsText, bool live, const RandomUnit& randomUnit) {
  const ChainGraph layout = GraphsBuilders::grid(rowsText, columnsText);
  ChainGraph chain = chainForm(layout);
  if (!live) return {std::move(chain), std::nullopt};
  ChainCoupling coupling;
  coupling.family = "grid";
  coupling.rows = integerParameter(rowsText, 1, 50, "");
  coupling.columns = integerParameter(columnsText, 1, 50, "");
  // The live grid starts at probability 1, whereas G(n,p) starts at the probability given as a
  // parameter.
  coupling.initialProbability = "1";
  coupling.probability = "1";
  for (const ChainNode& node : layout.nodes) coupling.nodeIDs.push_back(node.id);
  for (const ChainEdge& edge : layout.edges) {
    ChainCouplingCandidate candidate;
    candidate.threshold = checkedThreshold(randomUnit);
    candidate.left = edge.from;
    candidate.right = edge.to;
    candidate.forwardID = edge.id;
    // Live edges are named differently from still ones: layout edge e1 gives e1 and e1-reverse
    // here, but e1a and e1b in the chain form.
    candidate.reverseID = edge.id + "-reverse";
    candidate.routing = edge.routing.value_or("auto");
    coupling.candidates.push_back(std::move(candidate));
  }
  auto [valid, edges] = sampledCoupling(coupling);
  // Only the edges of the chain form are replaced; its nodes, already marked uniform, stay.
  chain.edges = std::move(edges);
  chain.extraFields.set("erdosRenyiCoupling", coupling.jsonValue());
  return {std::move(chain), std::move(coupling)};
}

ChainGraph path(std::string_view nText, std::string_view pText, std::string_view boundary) {
  const std::int64_t count = integerParameter(nText, 1, 50, "Nodes must be an integer from 1 to 50.");
  const ExactRational right = probabilityParameter(pText, "Right-step probability").rational;
  const ExactRational left = complement(right);
  if (boundary != "bounce" && boundary != "stay")
    throw ChainBuilderError("RangeError", "Choose Always move inward or Replace outward moves with a self-loop.");
  const bool stay = boundary == "stay";
  ChainGraph graph = undirectedGraph("cartesian", std::nullopt);
  for (std::int64_t i = 0; i < count; ++i) graph.nodes.push_back(plainNode(i + 1, 2.0 * static_cast<double>(i), 0));
  // A single node has nowhere to move, so it loops with weight 1. The probability and boundary
  // texts have been checked by then, so bad ones throw even here.
  if (count == 1) {
    appendEdge(0, 0, ExactRational::one(), graph.edges);
    return graph;
  }
  // At the ends, "bounce" sends all the weight inward, while "stay" puts the outward share on a
  // self-loop. With right = 1/3 and "stay", the first node moves right with 1/3 and stays with
  // 2/3; the last moves left with 2/3 and stays with 1/3.
  appendEdge(0, 1, stay ? right : ExactRational::one(), graph.edges);
  if (stay) appendEdge(0, 0, left, graph.edges);
  // Inner nodes only, so two nodes skip this loop. A direction of probability 0 still gets its
  // edge.
  for (std::int64_t k = 1; k < count - 1; ++k) {
    appendEdge(k, k - 1, left, graph.edges);
    appendEdge(k, k + 1, right, graph.edges);
  }
  appendEdge(count - 1, count - 2, stay ? left : ExactRational::one(), graph.edges);
  if (stay) appendEdge(count - 1, count - 1, right, graph.edges);
  return graph;
}

ChainGraph circulant(std::string_view nText, std::string_view jumpsText) {
  const std::int64_t count = integerParameter(nText, 3, 50, "Nodes must be an integer from 3 to 50.");
  const std::string jumps = trimmingWhitespaceAndNewlines(jumpsText);
  if (jumps.empty()) throw ChainBuilderError("RangeError", "Select at least one jump distance.");
  const std::int64_t half = count / 2;
  const std::string message = "Jump distances must be comma-separated integers from 1 to " + std::to_string(half) + ".";
  std::set<std::int64_t> distances;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = jumps.find(',', start);
    // For the last piece comma is npos, and substr cuts the oversized length off at the end of the
    // text. The set sorts the distances and drops repeats, so "2,1,2" gives 1 and 2.
    distances.insert(integerParameter(std::string_view(jumps).substr(start, comma - start), 1, half, message));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  CircleLayout layout = circleLayout(count);
  ChainGraph graph = undirectedGraph("polar", count);
  graph.nodes = std::move(layout.nodes);
  std::set<std::pair<std::int64_t, std::int64_t>> visited;
  for (std::int64_t t = 0; t < count; ++t) {
    for (const std::int64_t v : distances) {
      const std::int64_t w = (t + v) % count;
      const std::int64_t lo = std::min(t, w);
      const std::int64_t hi = std::max(t, w);
      // A jump of exactly half the circle meets each pair from both sides. With 4 nodes and
      // distance 2, node 0 gives the pair (0, 2) and node 2 gives it again; the second is skipped
      // so the edge is not doubled.
      if (!visited.insert({lo, hi}).second) continue;
      // The size is read after the insertion, so the first pair is e1, with directions e1a and
      // e1b.
      const std::string k = "e" + std::to_string(visited.size());
      for (const auto& [suffix, from, to] : {std::tuple{"a", lo, hi}, std::tuple{"b", hi, lo}}) {
        ChainEdge edge;
        edge.id = k + suffix;
        edge.from = nodeID(from + 1);
        edge.to = nodeID(to + 1);
        edge.routing = "straight";
        graph.edges.push_back(std::move(edge));
      }
    }
  }
  return graph;
}

ChainGraph cycle(std::string_view nText, std::string_view pText, std::string_view hText) {
  const std::int64_t count = integerParameter(nText, 3, 50, "Nodes must be an integer from 3 to 50.");
  const ExactRational clockwise = probabilityParameter(pText, "Clockwise probability").rational;
  const ExactRational holding = probabilityParameter(hText, "Holding probability").rational;
  const ExactRational sum = clockwise + holding;
  // The counter-clockwise move gets what the other two leave over, so a sum above 1 would make it
  // negative. Clockwise 1/2 and holding 1/4 leave 1/4.
  if (sum.sign() < 0 || sum > ExactRational::one())
    throw ChainBuilderError("RangeError", "Clockwise and holding probabilities must sum to at most 1.");
  CircleLayout layout = circleLayout(count);
  ChainGraph graph = undirectedGraph("polar", count);
  graph.nodes = std::move(layout.nodes);
  // circleLayout marks its nodes uniform; here the edges carry weights of their own, so the mark
  // is taken off.
  for (ChainNode& node : graph.nodes) node.uniform = false;
  for (std::int64_t i = 0; i < count; ++i) {
    // Angles grow with the index, so clockwise means the previous node. Adding count first keeps
    // the remainder from going negative: with 5 nodes, index 0 leads to 4.
    appendEdge(i, (i + count - 1) % count, clockwise, graph.edges);
    appendEdge(i, (i + 1) % count, complement(sum), graph.edges);
    if (holding.sign() > 0) appendEdge(i, i, holding, graph.edges);
  }
  return graph;
}

ChainGraph star(std::string_view leavesText) {
  const std::int64_t leaves = integerParameter(leavesText, 3, 49, "Leaves must be an integer from 3 to 49.");
  CircleLayout layout = circleLayout(leaves);
  ChainGraph graph = undirectedGraph("polar", leaves);
  for (std::size_t k = 0; k < layout.nodes.size(); ++k) {
    // The leaves are numbered from 2 because the centre is n1, so only the positions of the circle
    // layout are used, not its ids.
    const auto number = static_cast<std::int64_t>(k) + 2;
    graph.nodes.push_back(plainNode(number, layout.nodes[k].x, layout.nodes[k].y));
  }
  // The centre is stored after the leaves, so a node's place in the list does not give its number
  // here.
  graph.nodes.push_back(plainNode(1, 0, 0));
  for (std::int64_t k = 1; k <= leaves; ++k) {
    ChainEdge edge;
    edge.id = "e" + std::to_string(k);
    edge.from = "n1";
    edge.to = nodeID(k + 1);
    graph.edges.push_back(std::move(edge));
  }
  return chainForm(graph);
}

ChainGraph hypercube(std::string_view nText, bool lazy, std::string_view hText) {
  const std::int64_t d = integerParameter(nText, 1, 7, "Dimension must be an integer from 1 to 7.");
  std::optional<ExactRational::ParsedWeight> holding;
  std::optional<std::string> move;
  if (lazy) {
    holding = probabilityParameter(hText, "Holding probability");
    // What holding leaves over is shared equally among the d neighbours: with d = 3 and holding
    // 1/4, each move gets 1/4. When the walk is not lazy, move stays empty and the nodes are
    // uniform instead.
    move = complement(holding->rational).dividing(ExactRational(d, 1)).description();
  }
  std::vector<std::vector<std::int64_t>> groups(static_cast<std::size_t>(d + 1));
  const std::int64_t size = std::int64_t{1} << d;
  // Groups the vertices by their number of 1 bits, larger values first. For d = 3 the groups are
  // 0; 4, 2, 1; 6, 5, 3; and 7.
  for (std::int64_t v = size - 1; v >= 0; --v) groups[static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(v)))].push_back(v);
  std::vector<std::int64_t> stateOf(static_cast<std::size_t>(size));
  ChainGraph graph = undirectedGraph("cartesian", std::nullopt);
  for (std::int64_t g = 0; g <= d; ++g) {
    const auto& group = groups[static_cast<std::size_t>(g)];
    for (std::size_t j = 0; j < group.size(); ++j) {
      const std::int64_t v = group[j];
      // Centres each group on x = 0 in steps of 2, so three vertices stand at -2, 0 and 2, one row
      // per bit count. Dimensions 2 to 4 replace this with the fixed positions.
      double x = 2.0 * static_cast<double>(j) - static_cast<double>(group.size() - 1);
      double y = 2.0 * static_cast<double>(g);
      const auto u = static_cast<std::size_t>(v);
      if (d == 2) x = cube2[u][0], y = cube2[u][1];
      if (d == 3) x = cube3[u][0], y = cube3[u][1];
      if (d == 4) x = cube4[u][0], y = cube4[u][1];
      const auto number = static_cast<std::int64_t>(graph.nodes.size()) + 1;
      ChainNode node = plainNode(number, x, y);
      node.name.clear();
      // Writes the highest bit first, so vertex 5 in dimension 3 is named "101".
      for (std::int64_t bit = d - 1; bit >= 0; --bit) node.name += ((v >> bit) & 1) ? '1' : '0';
      node.uniform = !lazy;
      // Node numbers follow the groups, not the vertex values, so the edges below need this table
      // to find a vertex's node.
      stateOf[u] = number;
      graph.nodes.push_back(std::move(node));
    }
  }
  const auto add = [&](std::int64_t from, std::int64_t to, const std::optional<std::string>& weight) {
    ChainEdge edge;
    edge.id = "e" + std::to_string(graph.edges.size() + 1);
    edge.from = nodeID(from);
    edge.to = nodeID(to);
    edge.weight = weight;
    graph.edges.push_back(std::move(edge));
  };
  if (lazy) {
    for (std::size_t k = 1; k <= graph.nodes.size(); ++k) add(static_cast<std::int64_t>(k), static_cast<std::int64_t>(k), holding->normalized);
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  for (std::int64_t g = 0; g < d; ++g) {
    for (const std::int64_t v : groups[static_cast<std::size_t>(g)]) {
      for (std::int64_t bit = d - 1; bit >= 0; --bit) {
        // Setting one 0 bit leads to a neighbour in the next group, so each undirected edge is
        // found once, from its end with fewer 1 bits.
        if (((v >> bit) & 1) == 0) pairs.emplace_back(v, v + (std::int64_t{1} << bit));
      }
    }
  }
  // All upward edges come before all downward ones, after any holding loops. For d = 3 that is 12
  // and 12: e1 to e24, or e9 to e32 when the 8 loops come first.
  for (const auto& [v, w] : pairs) add(stateOf[static_cast<std::size_t>(v)], stateOf[static_cast<std::size_t>(w)], move);
  for (const auto& [v, w] : pairs) add(stateOf[static_cast<std::size_t>(w)], stateOf[static_cast<std::size_t>(v)], move);
  graph.extraFields.set("angularDivisions", ChainValue::null());
  return graph;
}

ChainGraph coinPatternRace(const std::optional<std::string>& patternA, const std::optional<std::string>& patternB,
                           std::string_view pText) {
  const std::string letters = " must be a nonempty string containing only H and T.";
  if (!isCoinPattern(patternA)) throw ChainBuilderError("TypeError", "Pattern A" + letters);
  if (!isCoinPattern(patternB)) throw ChainBuilderError("TypeError", "Pattern B" + letters);
  if (*patternA == *patternB) throw ChainBuilderError("RangeError", "Coin Pattern Race patterns must be distinct.");
  const auto p = ExactRational::parseWeight(pText);
  if (!p.ok) throw ChainBuilderError("RangeError", "Coin Pattern Race parameter value must be a decimal or fraction from 0 to 1.");

  CoinRace race{*patternA, *patternB, {""}};
  for (const std::string* pattern : {&race.a, &race.b})
    for (std::size_t length = 1; length <= pattern->size(); ++length) race.states.insert(pattern->substr(0, length));

  std::vector<std::string> queue{""};
  std::set<std::string> visited{""};
  bool tieReachable = false;
  // Searches the states reachable from the start. The queue grows during the loop, so it is walked
  // by index; an iterator could be invalidated by push_back.
  for (std::size_t index = 0; index < queue.size(); ++index) {
    for (const char flip : {'H', 'T'}) {
      const CoinRace::Step result = race.step(queue[index], flip);
      // The tie state is added only if some reachable flip ends in both patterns. With "H" against
      // "HH" it is not, since the first H already ends the race.
      if (result.kind == CoinRace::Kind::tie) tieReachable = true;
      else if (result.kind == CoinRace::Kind::transient && visited.insert(result.state).second) queue.push_back(result.state);
    }
  }
  std::vector<std::string> inner;
  for (const std::string& s : queue)
    if (!s.empty() && s != race.a && s != race.b) inner.push_back(s);
  std::ranges::sort(inner, [&](const std::string& x, const std::string& y) { return race.before(x, y); });

  // Node ids follow this order: start, unfinished states, pattern A, pattern B, then the tie. For
  // "H" against "TH" it is start, "T", "H", "TH", "Tie", or n1 to n5.
  std::vector<std::string> order{""};
  order.insert(order.end(), inner.begin(), inner.end());
  order.push_back(race.a);
  order.push_back(race.b);
  if (tieReachable) order.push_back("Tie");

  ChainGraph graph;
  graph.mode = "directed";
  graph.grid = "cartesian";
  graph.polarAxis = "right";
  graph.parameters.push_back(ChainParameter{"p", p.normalized, std::nullopt, {}});
  const double longest = static_cast<double>(std::max(race.a.size(), race.b.size()));
  std::map<std::string, std::string> ids;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string& u = order[i];
    ChainNode node;
    node.id = nodeID(static_cast<std::int64_t>(i) + 1);
    ids[u] = node.id;
    if (u.empty()) {
      node.name = "X";
    } else if (tieReachable && i + 1 == order.size()) {
      node.name = "Tie";
      node.x = 3 * longest;
    } else {
      node.name = u;
      node.x = 3 * static_cast<double>(u.size());
      const bool inA = race.a.starts_with(u);
      const bool inB = race.b.starts_with(u);
      // Full patterns are tested first, so A stays at 2 and B at -2 even when one is a prefix of
      // the other. Shared prefixes lie on the middle line, the rest on the side of their own
      // pattern.
      node.y = u == race.a ? 2 : u == race.b ? -2 : (inA && inB) ? 0 : inA ? 2 : -2;
    }
    graph.nodes.push_back(std::move(node));
  }
  const auto add = [&](const std::string& from, const std::string& to, std::string weight, std::optional<std::string> expression) {
    ChainEdge edge;
    edge.id = "e" + std::to_string(graph.edges.size() + 1);
    edge.from = ids.at(from);
    edge.to = ids.at(to);
    edge.weight = std::move(weight);
    edge.weightExpression = std::move(expression);
    graph.edges.push_back(std::move(edge));
  };
  const std::string tails = complement(p.rational).description();
  // Covers the start and the unfinished states, which come first in order. The steps repeat those
  // of the search, so every target already has an id. Each edge keeps both its value and the
  // expression in p that gives it.
  for (std::size_t i = 0; i < 1 + inner.size(); ++i) {
    add(order[i], race.step(order[i], 'H').state, p.normalized, "p");
    add(order[i], race.step(order[i], 'T').state, tails, "1-p");
  }
  add(race.a, race.a, "1", std::nullopt);
  add(race.b, race.b, "1", std::nullopt);
  if (tieReachable) add("Tie", "Tie", "1", std::nullopt);
  graph.extraFields.set("angularDivisions", ChainValue::null());
  return graph;
}

// Follows JavaScript truthiness: a missing member, null, 0, NaN and the empty string are false.
// Arrays and objects are true even when empty, and so is any nonempty string, including "false".
bool flagParameter(std::string_view name, const ChainObject& members) {
  const ChainValue* value = members.find(name);
  if (!value) return false;
  switch (value->kind()) {
    case ChainValue::Kind::boolean: return *value->boolValue();
    case ChainValue::Kind::number: {
      const auto read = CLocaleNumber::parseDouble(*value->numberLiteral());
      return read && *read != 0 && !std::isnan(*read);
    }
    case ChainValue::Kind::string: return !value->stringValue()->empty();
    case ChainValue::Kind::array:
    case ChainValue::Kind::object: return true;
    case ChainValue::Kind::null: return false;
  }
  return false;
}

std::string weightText(const std::string& text) {
  const std::string trimmed = trimmingWhitespaceAndNewlines(text);
  // [+-]?\frac{digits}{digits} or \frac{[+-]?digits}{digits}
  std::string_view rest = trimmed;
  const bool outerSign = !rest.empty() && (rest[0] == '+' || rest[0] == '-');
  if (outerSign) rest.remove_prefix(1);
  if (!rest.starts_with("\\frac{")) return text;
  rest.remove_prefix(6);
  // A sign may stand before the fraction or in its numerator, not both: with an outer sign, an
  // inner one fails the digit check and the text comes back unchanged.
  if (!outerSign && !rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
  // Consumes one or more digits and the closing character after them; on failure rest is left as
  // it was.
  const auto digitsThen = [&rest](char close) {
    std::size_t count = 0;
    while (count < rest.size() && rest[count] >= '0' && rest[count] <= '9') ++count;
    if (count == 0 || count >= rest.size() || rest[count] != close) return false;
    rest.remove_prefix(count + 1);
    return true;
  };
  if (!digitsThen('}') || rest.empty() || rest[0] != '{') return text;
  rest.remove_prefix(1);
  if (!digitsThen('}') || !rest.empty()) return text;
  try {
    return ExactExpression::evaluate(trimmed).description();
  } catch (const ExactExpression::Failure&) {
    // A fraction that cannot be evaluated is returned as it came, untrimmed, and the builder's own
    // parameter check then decides on it.
    return text;
  } catch (const ExactRational::Failure&) {
    return text;
  }
}

ChainBuiltGraph build(std::string_view key, const ChainValue& parameters, const RandomUnit& randomUnit) {
  static const ChainObject none;
  // Parameters that are not an object count as an object without members. The empty one is static
  // so that the reference stays valid.
  const ChainObject& members = parameters.objectValue() ? *parameters.objectValue() : none;
  const auto text = [&members](std::string_view name) { return ChainValue::parameterText(members.find(name)); };
  const auto weight = [&](std::string_view name) { return weightText(text(name)); };
  const auto flag = [&members](std::string_view name) { return flagParameter(name, members); };
  // Keeps a missing or non-string pattern apart from an empty text; coinPatternRace reports each
  // of them as a TypeError.
  const auto pattern = [&members](std::string_view name) -> std::optional<std::string> {
    const ChainValue* value = members.find(name);
    if (value && value->stringValue()) return *value->stringValue();
    return std::nullopt;
  };

  ChainBuiltGraph built;
  // Only "erdos-renyi" and "grid" read the live flag, so only they can return a coupling.
  // "complete" is fixed at probability 1, and "path" uses "bounce" when no boundary is given.
  if (key == "erdos-renyi") built = erdosRenyi(text("n"), weight("p"), flag("live"), randomUnit);
  else if (key == "complete") built = complete(text("n"), "1", false);
  else if (key == "path") built.graph = path(text("n"), weight("p"), members.contains("boundary") ? text("boundary") : "bounce");
  else if (key == "circulant") built.graph = circulant(text("n"), text("jumps"));
  else if (key == "cycle") built.graph = cycle(text("n"), weight("p"), weight("h"));
  else if (key == "star") built.graph = star(text("leaves"));
  else if (key == "bipartite") built.graph = chainForm(GraphsBuilders::bipartite(text("left"), text("right")));
  else if (key == "grid") built = grid(text("rows"), text("columns"), flag("live"), randomUnit);
  else if (key == "hypercube") built.graph = hypercube(text("n"), flag("lazy"), weight("h"));
  else if (key == "coin-patterns") built.graph = coinPatternRace(pattern("patternA"), pattern("patternB"), weight("p"));
  else throw ChainGraphError("Unknown Chain builder.");

  const auto seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const auto milliseconds = static_cast<std::int64_t>(seconds * 1000);
  ChainGraph graph = ChainGraphModel(std::move(built.graph), milliseconds).graph();
  graph.resolveParameterWeights();
  graph.polarAxis = "right";
  graph.extraFields.set("polarAxis", ChainValue::string("right"));
  // The coupling takes its routings from the graph after the model has processed it, and must do
  // so before that graph is moved into the result.
  if (built.coupling) built.coupling = built.coupling->adoptingRoutings(graph);
  built.graph = std::move(graph);
  return built;
}

}  // namespace ChainBuilders
