/*
 * Builds the transition row shown for one state and applies repairs or edge removals to copies of
 * a graph. Ids are matched in canonically equivalent form throughout. A repair changes the listed
 * states one after another in the same copy, then gives the added edges their ids and resolves
 * parameter weights once, after the last state.
 */
#include "Chain/ChainRepairRow.hpp"

#include <unordered_map>
#include <unordered_set>

#include "Chain/ChainCheckerFormatting.hpp"
#include "Chain/ChainGraphModel.hpp"
#include "ExactValues/ToFixedString.hpp"
#include "Text/UnicodeText.hpp"

namespace {

using UnicodeText::canonicallyEqual;
using UnicodeText::nfc;

// Zero is always the plain "0", in both modes. Otherwise 1/3 becomes a LaTeX fraction in fraction
// mode and text with two decimals in the other, and a whole value such as 1 drops its denominator.
std::string matrixEntry(const ExactRational& probability, bool fraction) {
  if (probability.isZero()) return "0";
  if (!fraction) return toFixedString(probability.doubleValue(), 2);
  const std::string numerator = probability.numerator().get_str(10);
  const std::string denominator = probability.denominator().get_str(10);
  if (denominator == "1") return numerator;
  return "\\frac{" + numerator + "}{" + denominator + "}";
}

// Fills the self-loop remainder of one state of the graph as repaired so far.
void addSelfLoopRemainder(ChainGraph& graph, const ChainNode& node) {
  const ExactRational sum = ChainCheckerFormatting::outgoingSum(graph, node.id);
  // A sum of exactly 1 or above leaves nothing to add, so the remainder below is always positive.
  if (!(sum < ExactRational::one())) return;
  const ExactRational remainder = ExactRational::one() + (-sum);
  for (ChainEdge& edge : graph.edges) {
    if (!canonicallyEqual(edge.from, node.id) || !canonicallyEqual(edge.to, node.id)) continue;
    // Edges of a uniform state carry no weight of their own, so an existing loop already does all
    // it can.
    if (node.uniform) return;
    const ExactRational probability = graph.edgeProbability(edge);
    // With a sum of 3/4 and an existing loop of 1/4, the remainder is 1/4 and the loop becomes
    // 1/2. The expression is cleared because it would still describe the old weight.
    edge.weight = (probability + remainder).description();
    edge.weightExpression.reset();
    return;
  }
  // The new loop has no id yet; applyRepair assigns it after all states are done.
  ChainEdge loop;
  loop.from = node.id;
  loop.to = node.id;
  if (!node.uniform) loop.weight = remainder.description();
  graph.edges.push_back(std::move(loop));
}

}  // namespace

ChainRepairRow ChainRepairRow::forNode(const ChainGraph& graph, std::string_view nodeID, std::string_view displayMode) {
  if (graph.node(nodeID) == nullptr) throw ChainGraphError("The selected node no longer exists.");
  const bool fraction = displayMode == "fraction";
  // The first edge from the state to each target; later parallel edges do not show.
  std::unordered_map<std::string, const ChainEdge*> firstEdgeTo;
  for (const ChainEdge& edge : graph.edges)
    if (canonicallyEqual(edge.from, nodeID)) firstEdgeTo.try_emplace(nfc(edge.to), &edge);
  std::string latex = "\\begin{bmatrix}";
  // One column per node in graph order, so a state without an edge to some node still shows a 0
  // there.
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    if (i > 0) latex += " & ";
    const auto found = firstEdgeTo.find(nfc(graph.nodes[i].id));
    latex += found == firstEdgeTo.end() ? "0" : matrixEntry(graph.edgeProbability(*found->second), fraction);
  }
  latex += "\\end{bmatrix}";
  const bool canAddSelfLoop = ChainCheckerFormatting::outgoingSum(graph, nodeID) < ExactRational::one();
  return {std::move(latex), canAddSelfLoop};
}

ChainGraph ChainRepairRow::applyRepair(const ChainGraph& graph, const std::vector<std::string>& nodeIDs,
                                       std::string_view kind, bool skipNodesWithoutOutgoingEdges,
                                       std::int64_t timestampMilliseconds) {
  const bool uniform = kind == "uniform";
  // Checked before any state is looked at, so an unknown kind throws even for an empty list.
  if (!uniform && kind != "self-loop") throw ChainGraphError("Unknown probability repair.");
  ChainGraph repaired = graph;
  for (const std::string& id : nodeIDs) {
    ChainNode* node = nullptr;
    for (ChainNode& candidate : repaired.nodes)
      if (canonicallyEqual(candidate.id, id)) {
        node = &candidate;
        break;
      }
    // Ids that match no node are passed over without an error.
    if (node == nullptr) continue;
    std::vector<std::size_t> outgoing;
    for (std::size_t i = 0; i < repaired.edges.size(); ++i)
      if (canonicallyEqual(repaired.edges[i].from, id)) outgoing.push_back(i);
    if (skipNodesWithoutOutgoingEdges && outgoing.empty()) continue;
    if (uniform) {
      node->uniform = true;
      for (std::size_t i : outgoing) {
        repaired.edges[i].weight.reset();
        repaired.edges[i].weightExpression.reset();
      }
    } else {
      // This may grow the edge list but never the node list, so the node pointer stays valid.
      addSelfLoopRemainder(repaired, *node);
    }
  }
  // The model only numbers the added edges: its own undirected completion is not kept.
  ChainGraphModel model(repaired, timestampMilliseconds);
  repaired.edges = model.assigningEdgeIDs(std::move(repaired.edges));
  repaired.resolveParameterWeights();
  return repaired;
}

ChainGraph ChainRepairRow::removingEdges(const ChainGraph& graph, const std::vector<std::string>& edgeIDs) {
  std::unordered_set<std::string> removed;
  // Both sides are normalized, since the set itself compares bytes.
  for (const std::string& id : edgeIDs) removed.insert(nfc(id));
  ChainGraph result = graph;
  std::erase_if(result.edges, [&](const ChainEdge& edge) { return removed.contains(nfc(edge.id)); });
  return result;
}

ChainValue ChainRepairRow::jsonValue() const {
  ChainObject object;
  object.set("latex", ChainValue::string(latex));
  object.set("canAddSelfLoop", ChainValue::boolean(canAddSelfLoop));
  return ChainValue::object(std::move(object));
}

ChainRepairRow ChainRepairRow::fromJSON(const ChainValue& json) {
  const ChainObject* object = json.objectValue();
  if (object == nullptr) throw ChainJSONDecodingError("A repair row is not an object.");
  const ChainValue* latex = object->find("latex");
  const ChainValue* canAddSelfLoop = object->find("canAddSelfLoop");
  // The pointers are tested before they are used, and the boolean only for presence, so false is
  // accepted.
  if (latex == nullptr || latex->stringValue() == nullptr || canAddSelfLoop == nullptr || !canAddSelfLoop->boolValue())
    throw ChainJSONDecodingError("A repair row needs the string \"latex\" and the boolean \"canAddSelfLoop\".");
  return {*latex->stringValue(), *canAddSelfLoop->boolValue()};
}
