#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The chain graph as the simulator reads it from its JSON form: member lists, state ids and
// member equality, where members of a value that is not an object count as absent.
class SimulationChainGraph {
public:
  SimulationChainGraph() = delete;

  // The graph's "nodes" / "edges" array, or the empty list.
  static const EngineJSON::Array& nodes(const EngineJSON& graph);
  static const EngineJSON::Array& edges(const EngineJSON& graph);

  // The string "id" members of the node entries that are objects, in order, repeats kept.
  static std::vector<std::string> stateIDs(const EngineJSON::Array& nodes);

  // JSON equality of two optional members: absent equals absent only.
  static bool membersEqual(const EngineJSON* lhs, const EngineJSON* rhs);

  // The string member of a value, or the empty text.
  static std::string stringMemberOrEmpty(const EngineJSON& value, std::string_view name);
};

} // namespace zelvora
