#include "ChainDrawing/NativeChainGraph.hpp"

#include <algorithm>
#include <cmath>

#include "Canvas/CanvasGeometryError.hpp"
#include "CardTransitions/ChainDynamicsCardMorph.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"

NativeChainGraph::NativeChainGraph(ChainCanvasSnapshot snapshot, std::optional<zelvora::EngineJSON> graph)
    : snapshot_(std::move(snapshot)), graph_(graph ? std::move(*graph) : zelvora::EngineJSON::decode(snapshot_.graphJSON)) {
  const zelvora::EngineJSON* nodes = graph_.member("nodes");
  const zelvora::EngineJSON* edges = graph_.member("edges");
  if (!nodes || !nodes->arrayPayload() || !edges || !edges->arrayPayload()) throw CanvasGeometryError::invalidGraph();
  for (const ChainCanvasSnapshot::Node& node : snapshot_.nodes) {
    if (!std::isfinite(node.x) || !std::isfinite(node.y) || !std::isfinite(node.fontSize) || !nodesByID_.emplace(node.id, node).second) {
      throw CanvasGeometryError::invalidGraph();
    }
  }
  for (const ChainCanvasSnapshot::Edge& edge : snapshot_.edges) {
    if (!edgesByID_.emplace(edge.id, edge).second) throw CanvasGeometryError::invalidGraph();
  }
  for (const ChainCanvasSnapshot::Edge& edge : snapshot_.edges) {
    if (!nodesByID_.contains(edge.from) || !nodesByID_.contains(edge.to)) throw CanvasGeometryError::invalidGraph();
  }
  for (const zelvora::EngineJSON& element : *edges->arrayPayload()) {
    const zelvora::EngineJSON* id = element.member("id");
    if (id && id->stringPayload()) documentEdgesByID_.insert_or_assign(*id->stringPayload(), element);
  }
}

const ChainCanvasSnapshot::Node* NativeChainGraph::node(const std::string& id) const {
  const auto found = nodesByID_.find(id);
  return found == nodesByID_.end() ? nullptr : &found->second;
}

const ChainCanvasSnapshot::Edge* NativeChainGraph::edge(const std::string& id) const {
  const auto found = edgesByID_.find(id);
  return found == edgesByID_.end() ? nullptr : &found->second;
}

const zelvora::EngineJSON* NativeChainGraph::documentEdge(const std::string& id) const {
  const auto found = documentEdgesByID_.find(id);
  return found == documentEdgesByID_.end() ? nullptr : &found->second;
}

std::unordered_set<std::string> NativeChainGraph::obstructedEdgeKeys() const {
  std::unordered_set<std::string> keys;
  const bool directed = snapshot_.mode == "directed";
  for (const ChainCanvasSnapshot::Edge& edge : snapshot_.edges) {
    if (!edge.straightObstructed.value_or(false)) continue;
    if (directed) {
      keys.insert(edge.id);
    } else {
      const auto [first, second] = std::minmax(edge.from, edge.to);
      keys.insert(first + std::string(1, '\0') + second);
    }
  }
  return keys;
}

WorkspaceCardMorphNode NativeChainGraph::morphDestination(const std::string& nodeID, const NativeChainCanvasStyle& style,
                                                          const NativeChainCanvasPresentation& presentation,
                                                          const QRectF& circleRect) const {
  zelvora::EngineJSON scene = chainDynamicsCardMorphScene(*this, nodeID, style, presentation, circleRect.width(), circleRect.height());
  return {nodeID, circleRect, std::move(scene),
          [graph = *this, nodeID, style, presentation](QSizeF size) {
            return chainDynamicsCardMorphScene(graph, nodeID, style, presentation, size.width(), size.height());
          }};
}
