/*
 * Adds up the weights of the edges leaving each state as exact rationals and turns the sums into
 * checker rows, a list of states that miss 1, and groups of zero edges. outgoingSums builds one
 * map for the whole graph, which probabilityRows and invalidProbabilityNodes read; outgoingSum
 * serves one id and is the fallback when that map cannot be built. Ids are matched in NFC form
 * throughout, so a new lookup must go through nfc or canonicallyEqual too.
 */
#include "Chain/ChainCheckerFormatting.hpp"

#include <unordered_set>

#include "Text/UnicodeText.hpp"

namespace ChainCheckerFormatting {

namespace {

using UnicodeText::canonicallyEqual;
using UnicodeText::nfc;

const char* const invalidWeights = "Outgoing edges must have valid probability weights and source nodes.";

// Leaves the verdict on unreadable text to the caller: the sums throw on it, while the zero-edge
// search treats it as not zero.
ExactRational::ParsedWeight edgeWeight(const ChainEdge& edge) {
  return ExactRational::parseWeight(edge.weight ? std::string_view(*edge.weight) : std::string_view("0"));
}

std::string signedText(const mpz_class& value) { return value.get_str(10); }

}  // namespace

ExactRational outgoingSum(const ChainGraph& graph, std::string_view nodeID) {
  std::vector<const ChainEdge*> outgoing;
  for (const ChainEdge& edge : graph.edges)
    if (canonicallyEqual(edge.from, nodeID)) outgoing.push_back(&edge);
  // Tested before the node lookup, so an id that is neither a node nor a source gives 0 instead of
  // throwing.
  if (outgoing.empty()) return ExactRational::zero();
  const ChainNode* node = graph.node(nodeID);
  if (node == nullptr) throw ChainGraphError(invalidWeights);
  // Returns before any weight is read, so unreadable text on a uniform state's edges cannot throw
  // here.
  if (node->uniform) return ExactRational::one();
  ExactRational sum;
  for (const ChainEdge* edge : outgoing) {
    const auto weight = edgeWeight(*edge);
    if (!weight.ok) throw ChainGraphError(invalidWeights);
    sum = sum + weight.rational;
  }
  return sum;
}

OutgoingSums outgoingSums(const ChainGraph& graph) {
  std::unordered_map<std::string, std::size_t> edgeCounts;
  for (const ChainEdge& edge : graph.edges) ++edgeCounts[nfc(edge.from)];
  std::unordered_map<std::string, const ChainNode*> nodesByID;
  OutgoingSums sums;
  for (const ChainNode& node : graph.nodes) {
    std::string id = nfc(node.id);
    // Overwrites on a repeated id, and copies id before the next line moves it away.
    nodesByID.insert_or_assign(id, &node);
    // Gives a state without outgoing edges its entry of 0.
    sums.try_emplace(std::move(id), ExactRational::zero());
  }
  for (const ChainEdge& edge : graph.edges) {
    const std::string from = nfc(edge.from);
    const auto found = nodesByID.find(from);
    if (found == nodesByID.end()) continue;
    ExactRational& sum = sums[from];
    if (found->second->uniform) {
      // Assigns rather than adds: a uniform state with three edges passes here three times and
      // still ends at 1.
      sum = edgeCounts[from] >= 1 ? ExactRational::one() : ExactRational::zero();
      continue;
    }
    const auto weight = edgeWeight(edge);
    if (!weight.ok) throw ChainGraphError(invalidWeights);
    sum = sum + weight.rational;
  }
  return sums;
}

std::vector<ChainProbabilityRow> probabilityRows(const ChainGraph& graph) {
  const OutgoingSums sums = outgoingSums(graph);
  std::vector<ChainProbabilityRow> rows;
  rows.reserve(graph.nodes.size());
  for (const ChainNode& node : graph.nodes) {
    const auto found = sums.find(nfc(node.id));
    const ExactRational sum = found != sums.end() ? found->second : ExactRational::zero();
    // The validity flag compares the exact sum, so 999/1000 fails however its decimal text reads.
    rows.push_back({node.id, node.name, sum == ExactRational::one(), sum.decimalText(2), signedText(sum.numerator()),
                    signedText(sum.denominator())});
  }
  return rows;
}

// Tries the shared map first. One unreadable weight makes outgoingSums throw for the whole graph,
// before anything is appended to the list, so the second pass starts empty and confines the
// failure to the state that owns the edge.
std::vector<ChainNode> invalidProbabilityNodes(const ChainGraph& graph) {
  std::vector<ChainNode> invalid;
  try {
    const OutgoingSums sums = outgoingSums(graph);
    for (const ChainNode& node : graph.nodes) {
      const auto found = sums.find(nfc(node.id));
      if (found == sums.end() || found->second != ExactRational::one()) invalid.push_back(node);
    }
    return invalid;
  } catch (const ChainGraphError&) {
  }
  // Some weight does not read: judge every node on its own edges alone.
  std::unordered_map<std::string, std::vector<ChainEdge>> edgesByFrom;
  for (const ChainEdge& edge : graph.edges) edgesByFrom[nfc(edge.from)].push_back(edge);
  for (const ChainNode& node : graph.nodes) {
    // A graph of this one node makes outgoingSum use its own uniform flag even when another node
    // shares the id.
    ChainGraph alone;
    alone.nodes = {node};
    if (const auto found = edgesByFrom.find(nfc(node.id)); found != edgesByFrom.end()) alone.edges = found->second;
    bool valid = false;
    try {
      valid = outgoingSum(alone, node.id) == ExactRational::one();
    } catch (const ChainGraphError&) {
    }
    if (!valid) invalid.push_back(node);
  }
  return invalid;
}

std::vector<ChainZeroProbabilityEdgeGroup> zeroProbabilityEdgeGroups(const ChainGraph& graph) {
  // ChainGraph::edgeProbability reads the first node of the edge's source id.
  std::unordered_map<std::string, const ChainNode*> firstNode;
  for (const ChainNode& node : graph.nodes) firstNode.try_emplace(nfc(node.id), &node);
  const auto isZero = [&](const ChainEdge& edge) {
    const auto source = firstNode.find(nfc(edge.from));
    // Unknown sources have no probability; uniform sources give 1/k, never 0.
    if (source == firstNode.end() || source->second->uniform) return false;
    const auto weight = edgeWeight(edge);
    // An unreadable weight is not a zero weight, so its edge is never listed for removal.
    return weight.ok && weight.rational.isZero();
  };

  std::vector<ChainZeroProbabilityEdgeGroup> groups;
  if (graph.mode != "undirected") {
    for (const ChainEdge& edge : graph.edges)
      if (isZero(edge)) groups.push_back({{edge.id}});
    return groups;
  }

  // Per directed pair: the first edge, and the first edge whose id differs from that one's. The
  // first reverse edge with an id other than E's is one of the two.
  struct Partners {
    const ChainEdge* first = nullptr;
    const ChainEdge* firstOtherID = nullptr;
  };
  std::unordered_map<std::string, Partners> byPair;
  for (const ChainEdge& edge : graph.edges) {
    // The NUL between the ids keeps pairs apart: without it "a" to "bc" and "ab" to "c" would
    // share a key.
    Partners& partners = byPair[nfc(edge.from) + '\0' + nfc(edge.to)];
    if (partners.first == nullptr) partners.first = &edge;
    else if (partners.firstOtherID == nullptr && !canonicallyEqual(partners.first->id, edge.id)) partners.firstOtherID = &edge;
  }

  std::unordered_set<std::string> met;
  for (const ChainEdge& edge : graph.edges) {
    // Skips edges already handled as a partner, and later edges that repeat an id.
    if (!met.insert(nfc(edge.id)).second) continue;
    // A loop's reverse key is its own key, so without this branch a second loop on the state would
    // pass for its reverse.
    if (canonicallyEqual(edge.from, edge.to)) {
      if (isZero(edge)) groups.push_back({{edge.id}});
      continue;
    }
    const ChainEdge* reverse = nullptr;
    if (const auto found = byPair.find(nfc(edge.to) + '\0' + nfc(edge.from)); found != byPair.end())
      reverse = canonicallyEqual(found->second.first->id, edge.id) ? found->second.firstOtherID : found->second.first;
    if (reverse == nullptr) {
      if (isZero(edge)) groups.push_back({{edge.id}});
      continue;
    }
    // Marked before the weights are tested, so a zero edge whose partner is not zero does not come
    // up later on its own. With e1 and e3 from a to b and e2 from b to a, e1 and e3 both pair with
    // e2.
    met.insert(nfc(reverse->id));
    if (isZero(edge) && isZero(*reverse)) groups.push_back({{edge.id, reverse->id}});
  }
  return groups;
}

std::string probabilityLabel(std::string_view mode, std::string_view decimal, std::string_view numerator,
                             std::string_view denominator) {
  if (mode == "hide") return "";
  if (mode == "fraction") {
    std::string label = ": " + std::string(numerator);
    // The test is on text: "1" and "2" give ": 1/2", while "3" and "1" give ": 3".
    if (denominator != "1") label += "/" + std::string(denominator);
    return label;
  }
  return ": " + std::string(decimal);
}

}  // namespace ChainCheckerFormatting
