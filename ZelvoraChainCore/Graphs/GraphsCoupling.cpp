/*
 * Turns a stored edge sample into a checked record and derives graph edges from it. Reading, edge
 * selection, graph comparison and routing adoption all go through validated(), which returns a
 * normalised copy and leaves the record itself alone. Vertex pairs are compared by pairKey, so the
 * direction of an edge does not matter. Restoring chains these steps: the saved record is read,
 * its ids are renamed, the graph must match it, and only then are routings taken from the graph
 * and edge ids written back to it.
 */
#include "Graphs/GraphsCoupling.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "Chain/GraphsBuilders.hpp"
#include "ExactValues/ExactRational.hpp"

namespace {

const char* const invalidSample = "The live edge sample is invalid.";

// Bipartite samples must hold exactly the pairs of the complete bipartite graph of their sides.
bool bipartitePairsMatch(const GraphsCoupling& coupling) {
  if (!coupling.left || !coupling.right) return false;
  ChainGraph layout;
  try {
    layout = GraphsBuilders::bipartite(std::to_string(*coupling.left), std::to_string(*coupling.right));
  } catch (const std::exception&) {
    // A size the builder refuses counts as a mismatch, so callers see an invalid record and not
    // the builder's error.
    return false;
  }
  if (layout.nodes.size() != coupling.nodeIDs.size()) return false;
  std::unordered_map<std::string, std::string> ids;
  // The position in nodeIDs decides which layout vertex an id stands for: the first id takes the
  // place of "n1", the second of "n2". Reordering nodeIDs therefore changes the expected pairs.
  for (std::size_t k = 0; k < coupling.nodeIDs.size(); ++k) ids["n" + std::to_string(k + 1)] = coupling.nodeIDs[k];
  std::set<std::string> expected;
  for (const ChainEdge& edge : layout.edges) {
    const auto from = ids.find(edge.from);
    const auto to = ids.find(edge.to);
    if (from == ids.end() || to == ids.end()) return false;
    expected.insert(GraphsCoupling::pairKey(from->second, to->second));
  }
  std::set<std::string> present;
  for (const ChainCouplingCandidate& candidate : coupling.candidates)
    present.insert(GraphsCoupling::pairKey(candidate.left, candidate.right));
  return present == expected;
}

}  // namespace

std::string GraphsCoupling::pairKey(std::string_view a, std::string_view b) {
  // Both directions give one key: ("b", "a") and ("a", "b") both become a, NUL, b. The NUL keeps
  // "a" with "bc" apart from "ab" with "c". Ids are compared as stored, without composing their
  // characters first.
  return a < b ? std::string(a) + '\0' + std::string(b) : std::string(b) + '\0' + std::string(a);
}

GraphsCoupling GraphsCoupling::fromJSON(const ChainValue& json) {
  const ChainObject* object = json.objectValue();
  if (!object) throw ChainGraphError(invalidSample);
  const auto member = [object](std::string_view key) { return object->find(key); };
  const ChainValue* initial = member("initialProbability");
  const ChainValue* current = member("probability");
  const ChainValue* ids = member("nodeIds");
  const ChainValue* candidates = member("candidates");
  if (!initial || !initial->stringValue() || !current || !current->stringValue() || !ids || !ids->arrayValue() ||
      !std::ranges::all_of(*ids->arrayValue(), [](const ChainValue& id) { return id.stringValue() != nullptr; }) || !candidates ||
      !candidates->arrayValue())
    throw ChainGraphError(invalidSample);
  const auto integer = [&member](std::string_view key) {
    const ChainValue* value = member(key);
    return value ? value->intValue() : std::nullopt;
  };
  GraphsCoupling coupling;
  // A version that is absent or not an integer becomes 0, not the member default of 1, so the
  // check below does not mistake it for a written 1.
  coupling.version = integer("version").value_or(0);
  if (const ChainValue* family = member("family"); family && family->stringValue()) coupling.family = *family->stringValue();
  coupling.rows = integer("rows");
  coupling.columns = integer("columns");
  coupling.left = integer("left");
  coupling.right = integer("right");
  coupling.initialProbability = *initial->stringValue();
  coupling.probability = *current->stringValue();
  coupling.nodeIDs = ChainValue::stringElements(*ids->arrayValue());
  for (const ChainValue& candidate : *candidates->arrayValue()) coupling.candidates.push_back(ChainCouplingCandidate::fromJSON(candidate));
  auto valid = coupling.validated();
  if (!valid) throw ChainGraphError(invalidSample);
  return std::move(*valid);
}

// The same record as a chain sample: no sides, and a family only for grids.
ChainCoupling GraphsCoupling::chainCoupling() const {
  ChainCoupling chain;
  chain.version = version;
  // A bipartite record loses its family here, which is why jsonValue() adds it back and
  // validated() checks its pairs separately.
  if (family == "grid") chain.family = "grid";
  chain.rows = rows;
  chain.columns = columns;
  chain.initialProbability = initialProbability;
  chain.probability = probability;
  chain.nodeIDs = nodeIDs;
  chain.candidates = candidates;
  return chain;
}

ChainValue GraphsCoupling::jsonValue() const {
  ChainValue json = chainCoupling().jsonValue();
  if (family != "bipartite") return json;
  // The object is copied because objectValue() only gives a pointer to const.
  ChainObject object = *json.objectValue();
  object.set("family", ChainValue::string("bipartite"));
  if (left) object.set("left", ChainValue::number(std::to_string(*left)));
  if (right) object.set("right", ChainValue::number(std::to_string(*right)));
  return ChainValue::object(std::move(object));
}

std::optional<GraphsCoupling> GraphsCoupling::validated() const {
  const bool grid = family == "grid";
  const bool bipartite = family == "bipartite";
  const auto checked = chainCoupling().validate(!grid && !bipartite, bipartite ? 60 : 50);
  // The pair comparison runs only for bipartite records that have already passed the chain check.
  if (!checked || (bipartite && !bipartitePairsMatch(*this))) return std::nullopt;
  // Starting from a fresh record gives version 1 and drops sizes that do not belong to the family,
  // such as left and right on a grid.
  GraphsCoupling result;
  // Any other family text is dropped, and the record then counts as having none.
  result.family = grid || bipartite ? family : std::nullopt;
  if (grid) result.rows = rows, result.columns = columns;
  if (bipartite) result.left = left, result.right = right;
  // Both probabilities take the parsed rational's own text, so the result may be spelled
  // differently from the input.
  result.initialProbability = ExactRational::parseWeight(initialProbability).rational.description();
  result.probability = ExactRational::parseWeight(probability).rational.description();
  result.nodeIDs = nodeIDs;
  result.candidates = checked->candidates;
  return result;
}

std::vector<GraphsEdge> GraphsCoupling::activeCandidates(const std::optional<std::string>& probabilityText) const {
  const auto valid = validated();
  if (!valid) throw ChainGraphError(invalidSample);
  const auto weight = ExactRational::parseWeight(probabilityText.value_or(valid->probability));
  if (!weight.ok) throw ChainGraphError("Edge probability must be a decimal or fraction from 0 to 1.");
  const double p = weight.rational.doubleValue();
  std::vector<GraphsEdge> edges;
  for (const ChainCouplingCandidate& candidate : valid->candidates) {
    // The comparison is strict: at p = 0.5 a threshold of 0.49 is in and one of 0.5 is out. With
    // thresholds in [0, 1), p = 0 selects nothing and p = 1 selects every candidate.
    if (!(p > candidate.threshold)) continue;
    // Sample edges carry weight "1" with no weight source. Any routing but "straight" becomes
    // absent, which is how a graph edge says automatic.
    edges.push_back({candidate.forwardID, candidate.left, candidate.right, "1", "",
                     candidate.routing == "straight" ? std::optional<std::string>("straight") : std::nullopt, {}});
  }
  return edges;
}

bool GraphsCoupling::matchesGraph(const GraphsGraph& graph) const {
  const auto valid = validated();
  // The node count is checked as well as the id sets, because a set hides repeats: nodes a, a, b
  // and ids a, b would give equal sets.
  if (!valid || graph.mode != "undirected" || graph.nodes.size() != nodeIDs.size()) return false;
  std::set<std::string> graphIDs;
  for (const ChainNode& node : graph.nodes) graphIDs.insert(node.id);
  if (graphIDs != std::set<std::string>(nodeIDs.begin(), nodeIDs.end())) return false;
  const auto sortedKeys = [](const std::vector<GraphsEdge>& edges) {
    std::vector<std::string> keys;
    for (const GraphsEdge& edge : edges) keys.push_back(pairKey(edge.from, edge.to));
    std::ranges::sort(keys);
    return keys;
  };
  // Sorted lists, unlike sets, keep repeats, so a graph with the edge a-b twice does not match a
  // sample that has it once. Edge ids, weights and routings are not compared.
  return sortedKeys(valid->activeCandidates()) == sortedKeys(graph.edges);
}

std::optional<GraphsCoupling> GraphsCoupling::adoptingRouting(const GraphsGraph& graph) const {
  auto valid = validated();
  if (!valid) return std::nullopt;
  std::unordered_map<std::string, std::string> routings;
  for (const GraphsEdge& edge : graph.edges) {
    if (edge.from == edge.to) continue;
    const std::string key = pairKey(edge.from, edge.to);
    // "straight" overwrites while "auto" only fills a gap, so among parallel edges one straight
    // edge decides the pair, whatever their order.
    if (edge.routing == "straight") routings[key] = "straight";
    else routings.try_emplace(key, "auto");
  }
  for (ChainCouplingCandidate& candidate : valid->candidates) {
    // Candidates with no edge in the graph keep the routing they had.
    if (const auto found = routings.find(pairKey(candidate.left, candidate.right)); found != routings.end())
      candidate.routing = found->second;
  }
  return valid;
}

std::optional<GraphsCoupling> GraphsCoupling::restore(const ChainValue& saved, GraphsGraph& graph) {
  const ChainObject* object = saved.objectValue();
  const ChainValue* couplingValue = object ? object->find("coupling") : nullptr;
  if (!couplingValue) return std::nullopt;
  GraphsCoupling coupling;
  try {
    coupling = fromJSON(*couplingValue);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const ChainValue* savedIDs = object->find("nodeIds");
  if (!savedIDs || !savedIDs->arrayValue() || savedIDs->arrayValue()->size() != graph.nodes.size()) return std::nullopt;
  std::map<std::string, std::string> renamed;
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    const std::string* id = (*savedIDs->arrayValue())[i].stringValue();
    // Saved ids and graph nodes correspond by position: saved a, b with nodes x, y gives a to x
    // and b to y. A repeated saved id makes the emplace fail and ends the restore.
    if (!id || !renamed.emplace(*id, graph.nodes[i].id).second) return std::nullopt;
  }
  const auto rename = [&renamed](std::string& id) {
    const auto found = renamed.find(id);
    if (found == renamed.end()) return false;
    id = found->second;
    return true;
  };
  // Each id is looked up once in the finished map, so even a swap such as a to b and b to a comes
  // out right.
  for (std::string& id : coupling.nodeIDs)
    if (!rename(id)) return std::nullopt;
  for (ChainCouplingCandidate& candidate : coupling.candidates)
    if (!rename(candidate.left) || !rename(candidate.right)) return std::nullopt;
  if (!coupling.matchesGraph(graph)) return std::nullopt;
  auto routed = coupling.adoptingRouting(graph);
  if (!routed) return std::nullopt;
  std::unordered_map<std::string, std::string> sampleIDs;
  for (const GraphsEdge& edge : routed->activeCandidates()) sampleIDs.try_emplace(pairKey(edge.from, edge.to), edge.id);
  // The graph is first written here, after every check that can return nothing.
  for (GraphsEdge& edge : graph.edges) {
    if (const auto found = sampleIDs.find(pairKey(edge.from, edge.to)); found != sampleIDs.end()) edge.id = found->second;
  }
  return routed;
}
