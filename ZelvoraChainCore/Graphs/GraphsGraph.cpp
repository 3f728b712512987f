/*
 * Converts a whole graph to and from JSON, leaving parameters, nodes and edges to their own
 * readers and writers. Reading takes the known members out of a copy of the object and keeps the
 * remainder in extraFields; writing starts from that remainder, so members this code does not know
 * survive a round trip.
 */
#include "Graphs/GraphsGraph.hpp"

GraphsGraph GraphsGraph::fromJSON(const ChainValue& json) {
  const ChainObject* object = json.objectValue();
  if (!object) throw ChainGraphError("Invalid Graphs graph.");
  ChainObject members = *object;
  // Absent and not an array look the same to the caller, which decides what follows: nodes and
  // edges throw, parameters become an empty list.
  const auto takeArray = [&members](std::string_view key) -> std::optional<ChainValue::Array> {
    auto value = members.take(key);
    if (!value || !value->arrayValue()) return std::nullopt;
    return *value->arrayValue();
  };
  const auto nodes = takeArray("nodes");
  if (!nodes) throw ChainGraphError("Invalid Graphs graph.");
  const auto edges = takeArray("edges");
  if (!edges) throw ChainGraphError("Invalid Graphs graph.");

  GraphsGraph graph;
  graph.mode = members.takeString("mode").value_or("undirected");
  graph.grid = members.takeString("grid").value_or("cartesian");
  if (const auto divisions = members.take("angularDivisions")) graph.angularDivisions = divisions->intValue();
  graph.polarAxis = members.takeString("polarAxis").value_or("right");
  const auto parameters = takeArray("parameters");
  for (const ChainValue& parameter : parameters.value_or(ChainValue::Array{}))
    graph.parameters.push_back(GraphsParameter::fromJSON(parameter));
  for (const ChainValue& node : *nodes) graph.nodes.push_back(ChainNode::fromJSON(node));
  for (const ChainValue& edge : *edges) graph.edges.push_back(GraphsEdge::fromJSON(edge));
  // This must stay after the last take, since it moves the members away and whatever is still in
  // them becomes an extra field.
  graph.extraFields = std::move(members);
  return graph;
}

GraphsGraph GraphsGraph::fromJSONText(std::string_view text) { return fromJSON(ChainValue::parse(text)); }

ChainValue GraphsGraph::jsonValue() const {
  ChainObject members = extraFields;
  members.set("mode", ChainValue::string(mode));
  members.set("grid", ChainValue::string(grid));
  // An absent count is written as null, not left out.
  members.set("angularDivisions", angularDivisions ? ChainValue::number(std::to_string(*angularDivisions)) : ChainValue::null());
  members.set("polarAxis", ChainValue::string(polarAxis));
  ChainValue::Array parameterValues, nodeValues, edgeValues;
  for (const GraphsParameter& parameter : parameters) parameterValues.push_back(parameter.jsonValue());
  for (const ChainNode& node : nodes) nodeValues.push_back(node.jsonValue());
  for (const GraphsEdge& edge : edges) edgeValues.push_back(edge.jsonValue());
  members.set("parameters", ChainValue::array(std::move(parameterValues)));
  members.set("nodes", ChainValue::array(std::move(nodeValues)));
  members.set("edges", ChainValue::array(std::move(edgeValues)));
  return ChainValue::object(std::move(members));
}

std::string GraphsGraph::jsonText() const { return jsonValue().jsonText(false); }

// The pointer leads into the nodes vector, so adding or removing nodes can invalidate it. An
// unknown id gives null.
const ChainNode* GraphsGraph::node(std::string_view id) const {
  for (const ChainNode& candidate : nodes)
    if (candidate.id == id) return &candidate;
  return nullptr;
}

// With repeated ids the first edge wins; reading a graph does not check that ids are distinct.
const GraphsEdge* GraphsGraph::edge(std::string_view id) const {
  for (const GraphsEdge& candidate : edges)
    if (candidate.id == id) return &candidate;
  return nullptr;
}
