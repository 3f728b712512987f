#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chain/ChainGraph.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora::DynamicsTestSupport {

inline EngineJSON json(std::string_view text) { return EngineJSON::decode(text); }

// The engine's canonical tagged form of a plain JSON text.
inline EngineJSON tagged(std::string_view text) { return ChainCanonicalCodec::encode(json(text), true); }

// A chain of the given (id, name) states and no edges.
inline ChainGraph chainOf(const std::vector<std::pair<std::string, std::string>>& states) {
  ChainGraph graph;
  for (const auto& [id, name] : states) graph.nodes.push_back(ChainNode{id, name, 0, 0, false, {}});
  return graph;
}

} // namespace zelvora::DynamicsTestSupport
