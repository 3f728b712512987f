/*
 * Builds the preset graphs by asking the chain builders for a layout and converting the result.
 * The build function picks the family by key, and graphsGraph turns chain nodes and edges into an
 * unparameterised graph with weight "1" throughout. Where a sample is wanted, each candidate edge
 * gets a random threshold, and the coupling made from them goes back to the caller only in live
 * mode. Thresholds are drawn in edge order, so the same sequence of random numbers gives the same
 * sample.
 */
#include "Graphs/GraphsPresetBuilders.hpp"

#include <unordered_set>

#include "Export/UniqueUnorderedPairs.hpp"

namespace GraphsBuilders {

namespace {

const ChainObject& membersOf(const ChainValue& parameters) {
  // Static, so the returned reference outlives the call.
  static const ChainObject none;
  return parameters.objectValue() ? *parameters.objectValue() : none;
}

const char* const badRandom = "Random edge thresholds must be numbers from 0 up to, but not including, 1.";

// Copies the sampling data only; family, rows, columns, left and right stay unset for the random
// families.
GraphsCoupling fromChainSample(const ChainCoupling& chain) {
  GraphsCoupling coupling;
  coupling.initialProbability = chain.initialProbability;
  coupling.probability = chain.probability;
  coupling.nodeIDs = chain.nodeIDs;
  coupling.candidates = chain.candidates;
  return coupling;
}

// Complete graphs and G(n, p): the chain family lists each present pair forward and then reversed.
GraphsBuiltGraph randomFamily(const ChainObject& members, ChainValue probability, bool live, const ChainBuilders::RandomUnit& random) {
  ChainObject chainParameters;
  const ChainValue* n = members.find("n");
  // A missing n is passed on as the text "undefined", leaving it to the chain builder to judge.
  chainParameters.set("n", n ? *n : ChainValue::string("undefined"));
  chainParameters.set("p", std::move(probability));
  chainParameters.set("live", ChainValue::boolean(live));
  const ChainBuiltGraph chain = ChainBuilders::build("erdos-renyi", ChainValue::object(std::move(chainParameters)), random);
  std::vector<ChainEdge> forward;
  // Steps by two to keep the forward edge of each pair: of edges 0 to 5 it takes 0, 2 and 4. This
  // depends on the two directions being adjacent in the chain's list.
  for (std::size_t i = 0; i < chain.graph.edges.size(); i += 2) forward.push_back(chain.graph.edges[i]);
  GraphsBuiltGraph built{graphsGraph(chain.graph, forward), std::nullopt};
  if (live && chain.coupling) built.coupling = fromChainSample(*chain.coupling);
  return built;
}

std::int64_t wholeNumber(const ChainObject& members, std::string_view key) {
  // Already checked by the family's layout.
  return integerParameter(ChainValue::parameterText(members.find(key)), 0, 1000000, "");
}

}  // namespace

// The default applies only when the key is absent; a member that is present is always read by
// flagParameter.
bool boolParameter(std::string_view key, bool defaultValue, const ChainValue& parameters) {
  const ChainObject& members = membersOf(parameters);
  return members.contains(key) ? ChainBuilders::flagParameter(key, members) : defaultValue;
}

std::string normalizedProbabilityText(const std::string& text) { return ChainBuilders::weightText(text); }

// Takes the edges as a separate list, so a caller can pass one direction per pair in place of all
// of the chain's edges. Weight sources are left empty, so no edge follows a parameter.
GraphsGraph graphsGraph(const ChainGraph& chain, const std::vector<ChainEdge>& edges) {
  GraphsGraph graph;
  graph.mode = chain.mode;
  graph.grid = chain.grid;
  graph.angularDivisions = chain.angularDivisions;
  graph.polarAxis = chain.polarAxis;
  graph.nodes = chain.nodes;
  for (ChainNode& node : graph.nodes) node.uniform = false;
  for (const ChainEdge& edge : edges) graph.edges.push_back({edge.id, edge.from, edge.to, "1", "", edge.routing, {}});
  return graph;
}

std::vector<ChainCouplingCandidate> liveCandidates(const std::vector<GraphsEdge>& edges, const ChainBuilders::RandomUnit& random) {
  std::vector<ChainCouplingCandidate> candidates;
  for (const GraphsEdge& edge : edges) {
    const double threshold = random();
    // Written as a negated range test so that not-a-number fails too.
    if (!(threshold >= 0 && threshold < 1)) throw ChainBuilderError("RangeError", badRandom);
    // Edge "e3" gets the reverse id "e3-reverse", and an edge without a routing is recorded as
    // "auto".
    candidates.push_back({edge.from, edge.to, threshold, edge.id, edge.id + "-reverse", edge.routing.value_or("auto")});
  }
  return candidates;
}

// Draws the thresholds first and validates afterwards, so a bad probability is reported only after
// one random number per edge has been used.
GraphsCoupling liveCoupling(const GraphsGraph& graph, const std::string& probability, const std::optional<std::string>& family,
                            std::optional<std::int64_t> rows, std::optional<std::int64_t> columns, std::optional<std::int64_t> left,
                            std::optional<std::int64_t> right, const ChainBuilders::RandomUnit& random) {
  GraphsCoupling coupling;
  coupling.candidates = liveCandidates(graph.edges, random);
  coupling.family = family;
  coupling.rows = rows;
  coupling.columns = columns;
  coupling.left = left;
  coupling.right = right;
  coupling.initialProbability = coupling.probability = probability;
  for (const ChainNode& node : graph.nodes) coupling.nodeIDs.push_back(node.id);
  auto valid = coupling.validated();
  if (!valid) throw ChainBuilderError("RangeError", "Edge probability must be a decimal or fraction from 0 to 1.");
  return std::move(*valid);
}

GraphsBuiltGraph build(std::string_view key, const ChainValue& parameters, const ChainBuilders::RandomUnit& random) {
  const ChainObject& members = membersOf(parameters);
  const auto text = [&members](std::string_view name) { return ChainValue::parameterText(members.find(name)); };
  const bool live = boolParameter("live", false, parameters);

  if (key == "complete") {
    // Without live mode the caller's random source is not touched; the chain builder is given
    // constant zeros.
    const ChainBuilders::RandomUnit zero = [] { return 0.0; };
    GraphsBuiltGraph built = randomFamily(members, ChainValue::string("1"), live, live ? random : zero);
    // Set on both the graph's edges and the candidates, so the two descriptions of an edge agree
    // on its routing.
    for (GraphsEdge& edge : built.graph.edges) edge.routing = "straight";
    if (built.coupling)
      for (ChainCouplingCandidate& candidate : built.coupling->candidates) candidate.routing = "straight";
    return built;
  }
  if (key == "erdos-renyi") return randomFamily(members, ChainValue::string(text("p")), live, random);
  if (key == "hypercube") {
    ChainObject chainParameters;
    const ChainValue* dimension = members.find("dimension");
    // The preset's "dimension" becomes the chain builder's "n".
    chainParameters.set("n", dimension ? *dimension : ChainValue::string("undefined"));
    chainParameters.set("lazy", ChainValue::boolean(false));
    const ChainBuiltGraph chain = ChainBuilders::build("hypercube", ChainValue::object(std::move(chainParameters)), random);
    std::unordered_set<std::string> seen;
    return {graphsGraph(chain.graph, uniqueUnorderedPairs(chain.graph.edges, seen)), std::nullopt};
  }
  if (key == "grid") {
    // The layout is built before wholeNumber reads the same members, because wholeNumber relies on
    // the layout having checked them.
    const ChainGraph layout = GraphsBuilders::grid(text("rows"), text("columns"));
    GraphsBuiltGraph built{graphsGraph(layout, layout.edges), std::nullopt};
    // A live grid starts at probability "1"; rows and columns are stored with the family in the
    // coupling.
    if (live)
      built.coupling = liveCoupling(built.graph, "1", "grid", wholeNumber(members, "rows"), wholeNumber(members, "columns"), std::nullopt,
                                    std::nullopt, random);
    return built;
  }
  if (key == "bipartite") {
    const ChainGraph layout = GraphsBuilders::bipartite(text("left"), text("right"));
    GraphsBuiltGraph built{graphsGraph(layout, layout.edges), std::nullopt};
    const bool includeAllEdges = boolParameter("includeAllEdges", true, parameters);
    // The full graph needs no sample, so the random source is not called on this path.
    if (!live && includeAllEdges) return built;
    // With includeAllEdges set, p is ignored; with it off, a missing p counts as "1".
    const std::string probability =
        includeAllEdges ? "1" : normalizedProbabilityText(members.contains("p") ? text("p") : "1");
    GraphsCoupling coupling = liveCoupling(built.graph, probability, "bipartite", std::nullopt, std::nullopt,
                                           wholeNumber(members, "left"), wholeNumber(members, "right"), random);
    // The sample decides the edges even when live is off; the coupling is then dropped and only
    // its active edges remain. For left 2 and right 3, six thresholds are drawn, one per possible
    // edge.
    built.graph.edges = coupling.activeCandidates();
    if (live) built.coupling = std::move(coupling);
    return built;
  }
  throw ChainGraphError("Unknown Graphs builder.");
}

}  // namespace GraphsBuilders
