/*
 * Reads and writes the whole graph as JSON, looks up its nodes and edges, and works out transition
 * probabilities. Reading takes known members out of a copy, keeps the remainder, and separately
 * records four optional members as they came; writing layers these sources so that typed fields
 * win. A probability comes from the edge's weight text, or from the number of leaving edges if its
 * source is uniform, so after a change of parameter values resolveParameterWeights has to run
 * before probabilities are asked for.
 */
#include "Chain/ChainGraph.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "Export/UniqueUnorderedPairs.hpp"
#include "Text/UnicodeText.hpp"

namespace {

bool isASCIILetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

ChainGraph ChainGraph::fromJSON(const ChainValue& json) {
  const ChainObject* object = json.objectValue();
  if (object == nullptr) throw ChainGraphError("Invalid Chain graph.");
  ChainObject rest = *object;
  auto nodesValue = rest.take("nodes");
  if (!nodesValue || nodesValue->arrayValue() == nullptr) throw ChainGraphError("Invalid Chain graph.");
  auto edgesValue = rest.take("edges");
  if (!edgesValue || edgesValue->arrayValue() == nullptr) throw ChainGraphError("Invalid Chain graph.");

  ChainGraph graph;
  // Must run before the takes below remove these members from rest. A member that cannot be used,
  // such as a nodeNaming that is not an object, then survives to be written back.
  for (const char* key : {"grid", "angularDivisions", "polarAxis", "nodeNaming"})
    if (const ChainValue* value = rest.find(key)) graph.originalOptionalFields.set(key, *value);

  if (const auto naming = rest.take("nodeNaming"); naming && naming->objectValue() != nullptr)
    graph.nodeNaming = ChainNodeNaming::fromJSON(*naming->objectValue());
  graph.mode = rest.takeString("mode").value_or("directed");
  graph.grid = rest.takeString("grid").value_or("cartesian");
  if (const auto divisions = rest.take("angularDivisions")) graph.angularDivisions = divisions->intValue();
  graph.polarAxis = rest.takeString("polarAxis").value_or("right");
  const auto parametersValue = rest.take("parameters");

  // Parameters that are missing or not an array leave the list empty, unlike nodes and edges,
  // which must be arrays.
  if (parametersValue && parametersValue->arrayValue() != nullptr)
    for (const ChainValue& p : *parametersValue->arrayValue()) graph.parameters.push_back(ChainParameter::fromJSON(p));
  for (const ChainValue& n : *nodesValue->arrayValue()) graph.nodes.push_back(ChainNode::fromJSON(n));
  for (const ChainValue& e : *edgesValue->arrayValue()) graph.edges.push_back(ChainEdge::fromJSON(e));
  graph.extraFields = std::move(rest);
  return graph;
}

ChainGraph ChainGraph::fromJSONText(std::string_view text) { return fromJSON(ChainValue::parse(text)); }

ChainValue ChainGraph::jsonValue() const {
  ChainObject members = extraFields;
  // Later sets replace earlier ones, so the order matters: unknown members first, the input's own
  // optional members next, the typed fields last.
  for (const ChainObject::Member& member : originalOptionalFields.members()) members.set(member.key, member.value);
  members.set("mode", ChainValue::string(mode));
  members.set("grid", ChainValue::string(grid));
  ChainValue::Array list;
  for (const ChainParameter& p : parameters) list.push_back(p.jsonValue());
  members.set("parameters", ChainValue::array(std::move(list)));
  list = {};
  for (const ChainNode& n : nodes) list.push_back(n.jsonValue());
  members.set("nodes", ChainValue::array(std::move(list)));
  list = {};
  for (const ChainEdge& e : edges) list.push_back(e.jsonValue());
  members.set("edges", ChainValue::array(std::move(list)));
  if (angularDivisions) members.set("angularDivisions", ChainValue::number(std::to_string(*angularDivisions)));
  // The default axis is written just when the input had the member, so reading and writing a graph
  // without it does not add it.
  if (!UnicodeText::canonicallyEqual(polarAxis, "right") || originalOptionalFields.contains("polarAxis"))
    members.set("polarAxis", ChainValue::string(polarAxis));
  if (nodeNaming) members.set("nodeNaming", nodeNaming->jsonValue());
  return ChainValue::object(std::move(members));
}

std::string ChainGraph::jsonText() const { return jsonValue().jsonText(true); }

// The pointer refers into nodes, so it is good until that list changes; nullptr means no match.
const ChainNode* ChainGraph::node(std::string_view id) const {
  for (const ChainNode& n : nodes)
    if (UnicodeText::canonicallyEqual(n.id, id)) return &n;
  return nullptr;
}

const ChainEdge* ChainGraph::edge(std::string_view id) const {
  for (const ChainEdge& e : edges)
    if (UnicodeText::canonicallyEqual(e.id, id)) return &e;
  return nullptr;
}

std::vector<ChainEdge> ChainGraph::outgoingEdges(std::string_view from) const {
  std::vector<ChainEdge> result;
  for (const ChainEdge& e : edges)
    if (UnicodeText::canonicallyEqual(e.from, from)) result.push_back(e);
  return result;
}

std::vector<ChainEdge> ChainGraph::uniqueEdges() const {
  if (!UnicodeText::canonicallyEqual(mode, "undirected")) return edges;
  std::unordered_set<std::string> seen;
  return uniqueUnorderedPairs(edges, seen);
}

namespace {

// An edge's probability from its source and, for a uniform source, the number of edges leaving
// it; nothing for an edge without a source or a usable weight.
std::optional<ExactRational> edgeProbabilityFrom(const ChainEdge& edge, const ChainNode* source, const std::function<std::size_t()>& leaving) {
  if (source == nullptr) return std::nullopt;
  // A uniform source ignores the edge's own weight: with 4 leaving edges each gets 1/4. The count
  // is a callback so that it runs just for such a source, and after the null check, which lets
  // both callers dereference the source inside it.
  if (source->uniform) {
    const std::size_t count = leaving();
    // The count can be 0 when the edge asked about is not in the graph's own list.
    if (count == 0) return std::nullopt;
    return ExactRational::fromTexts("1", std::to_string(count));
  }
  // A missing weight is read as 0, so it gives probability 0 and not a failure.
  const auto weight = ExactRational::parseWeight(edge.weight ? std::string_view(*edge.weight) : std::string_view("0"));
  if (!weight.ok) return std::nullopt;
  return weight.rational;
}

}  // namespace

ExactRational ChainGraph::edgeProbability(const ChainEdge& edge) const {
  const ChainNode* source = node(edge.from);
  std::optional<ExactRational> probability = edgeProbabilityFrom(edge, source, [&] {
    std::size_t count = 0;
    for (const ChainEdge& e : edges)
      if (UnicodeText::canonicallyEqual(e.from, source->id)) ++count;
    return count;
  });
  if (!probability) throw ChainGraphError("Edge must have a valid probability weight and source node.");
  return std::move(*probability);
}

std::vector<std::optional<ExactRational>> ChainGraph::edgeProbabilities() const {
  // Ids are canonically equal when their composed forms are the same.
  std::unordered_map<std::string, std::size_t> leaving;
  // Without a uniform node the callback below is not called, so the counting is skipped.
  if (std::any_of(nodes.begin(), nodes.end(), [](const ChainNode& n) { return n.uniform; }))
    for (const ChainEdge& e : edges) ++leaving[UnicodeText::nfc(e.from)];
  std::vector<std::optional<ExactRational>> probabilities;
  probabilities.reserve(edges.size());
  for (const ChainEdge& edge : edges) {
    const ChainNode* source = node(edge.from);
    probabilities.push_back(edgeProbabilityFrom(edge, source, [&] {
      const auto found = leaving.find(UnicodeText::nfc(source->id));
      return found == leaving.end() ? std::size_t{0} : found->second;
    }));
  }
  return probabilities;
}

void ChainGraph::resolveParameterWeights(const std::map<std::string, std::string, std::less<>>& overrides) {
  std::map<std::string, ExactRational> table;
  for (const ChainParameter& p : parameters) {
    // An override replaces the value even if it cannot be parsed; this entry then adds nothing to
    // the table, and edges without a table entry keep their weight. Overrides for names not among
    // the parameters have no effect.
    const auto override = overrides.find(p.name);
    const auto weight = ExactRational::parseWeight(override != overrides.end() ? override->second : p.value);
    if (weight.ok) table.insert_or_assign(UnicodeText::nfc(p.name), weight.rational);
  }
  for (ChainEdge& e : edges) {
    if (!e.weightExpression) continue;
    const std::string& w = *e.weightExpression;
    if (w.size() == 1 && isASCIILetter(w[0])) {
      // The table is keyed by NFC names, and a single ASCII letter is its own NFC form, so the
      // expression can be looked up as it is.
      if (const auto found = table.find(w); found != table.end()) e.weight = found->second.description();
    } else if (w.size() == 3 && w[0] == '1' && w[1] == '-' && isASCIILetter(w[2])) {
      // The expression 1-p looks up p: with p at 1/4 the weight becomes 3/4, computed exactly.
      if (const auto found = table.find(w.substr(2)); found != table.end())
        e.weight = (ExactRational::one() - found->second).description();
    }
  }
}

bool operator==(const ChainGraph& a, const ChainGraph& b) {
  using UnicodeText::canonicallyEqual;
  // List order counts, and so do the recorded input members: a graph read with an explicit
  // polarAxis of right differs from one read without it.
  return canonicallyEqual(a.mode, b.mode) && canonicallyEqual(a.grid, b.grid) && a.angularDivisions == b.angularDivisions &&
         canonicallyEqual(a.polarAxis, b.polarAxis) && a.parameters == b.parameters && a.nodes == b.nodes &&
         a.edges == b.edges && a.nodeNaming == b.nodeNaming && a.extraFields == b.extraFields &&
         a.originalOptionalFields == b.originalOptionalFields;
}
