/*
 * Gives tolerant read access to a chain graph held as JSON: a missing or wrongly typed member
 * reads as an empty list or text instead of failing. The lists are references into the graph and
 * must not outlive it.
 */
#include "Simulation/SimulationChainGraph.hpp"

namespace zelvora {

namespace {

const EngineJSON::Array& arrayMember(const EngineJSON& graph, std::string_view name) {
  // Shared fallback, so that a reference can be returned when the member is missing or no array.
  static const EngineJSON::Array empty;
  const EngineJSON* member = graph.member(name);
  return member != nullptr && member->arrayPayload() != nullptr ? *member->arrayPayload() : empty;
}

} // namespace

const EngineJSON::Array& SimulationChainGraph::nodes(const EngineJSON& graph) { return arrayMember(graph, "nodes"); }

const EngineJSON::Array& SimulationChainGraph::edges(const EngineJSON& graph) { return arrayMember(graph, "edges"); }

// Nodes without a string id are skipped, so positions here may differ from those in the node list.
std::vector<std::string> SimulationChainGraph::stateIDs(const EngineJSON::Array& nodes) {
  std::vector<std::string> ids;
  ids.reserve(nodes.size());
  for (const EngineJSON& node : nodes)
    if (const EngineJSON* id = node.member("id"); id != nullptr && id->stringPayload() != nullptr)
      ids.push_back(*id->stringPayload());
  return ids;
}

bool SimulationChainGraph::membersEqual(const EngineJSON* lhs, const EngineJSON* rhs) {
  // With at least one side null, the pointers are equal only when both are.
  if (lhs == nullptr || rhs == nullptr) return lhs == rhs;
  return *lhs == *rhs;
}

// An absent member, one of another type and a truly empty string cannot be told apart in the
// result.
std::string SimulationChainGraph::stringMemberOrEmpty(const EngineJSON& value, std::string_view name) {
  const EngineJSON* member = value.member(name);
  return member != nullptr && member->stringPayload() != nullptr ? *member->stringPayload() : std::string();
}

} // namespace zelvora
