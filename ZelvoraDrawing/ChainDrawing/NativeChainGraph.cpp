/*
 * Keeps a snapshot and its document together with maps from id to array position, so a lookup is
 * one hash search and one array access. The constructor reads the document first, then indexes
 * nodes and edges, then checks edge ends against the finished node index. graph_ and
 * documentEdgesByID_ are filled together by readDocument() and emptied together by
 * replacePlaces(); an absent graph_ is the one sign that both must be read again, which graph()
 * and documentEdgesByID() do on demand.
 */
#include "ChainDrawing/NativeChainGraph.hpp"

#include <algorithm>
#include <cmath>

#include "Canvas/CanvasGeometryError.hpp"
#include "CardTransitions/ChainDynamicsCardMorph.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"

namespace {

// Rejects NaN and infinities only; a zero or negative font size passes.
bool finitePlace(const ChainCanvasSnapshot::Node& node) {
  return std::isfinite(node.x) && std::isfinite(node.y) && std::isfinite(node.fontSize);
}

}  // namespace

NativeChainGraph::NativeChainGraph(ChainCanvasSnapshot snapshot, std::optional<zelvora::EngineJSON> graph)
    : snapshot_(std::move(snapshot)), graph_(std::move(graph)) {
  readDocument();
  for (std::size_t i = 0; i < snapshot_.nodes.size(); ++i) {
    const ChainCanvasSnapshot::Node& node = snapshot_.nodes[i];
    // emplace reports false for an id already present, so a second node with the same id is
    // refused rather than replacing the first.
    if (!finitePlace(node) || !nodesByID_.emplace(node.id, i).second) {
      throw CanvasGeometryError::invalidGraph();
    }
  }
  for (std::size_t k = 0; k < snapshot_.edges.size(); ++k) {
    if (!edgesByID_.emplace(snapshot_.edges[k].id, k).second) throw CanvasGeometryError::invalidGraph();
  }
  // Needs the complete node index, hence a loop of its own. A self-loop passes, its two ends being
  // the same known id.
  for (const ChainCanvasSnapshot::Edge& edge : snapshot_.edges) {
    if (!nodesByID_.contains(edge.from) || !nodesByID_.contains(edge.to)) throw CanvasGeometryError::invalidGraph();
  }
}

void NativeChainGraph::readDocument() const {
  // graph_ is emptied before the checks: if one of them throws, the next request parses graphJSON
  // again instead of finding a moved-from document.
  zelvora::EngineJSON document = graph_ ? std::move(*graph_) : zelvora::EngineJSON::decode(snapshot_.graphJSON);
  graph_.reset();
  const zelvora::EngineJSON* nodes = document.member("nodes");
  const zelvora::EngineJSON* edges = document.member("edges");
  if (!nodes || !nodes->arrayPayload() || !edges || !edges->arrayPayload()) throw CanvasGeometryError::invalidGraph();
  std::unordered_map<std::string, std::size_t> byID;
  const zelvora::EngineJSON::Array& elements = *edges->arrayPayload();
  for (std::size_t k = 0; k < elements.size(); ++k) {
    const zelvora::EngineJSON* id = elements[k].member("id");
    // Edges without a string id are left out of the index, and of a repeated id the last place
    // wins: ids a, b, a give a the place 2.
    if (id && id->stringPayload()) byID.insert_or_assign(*id->stringPayload(), k);
  }
  documentEdgesByID_ = std::move(byID);
  graph_ = std::move(document);
}

void NativeChainGraph::replacePlaces(const ChainCanvasSnapshot& snapshot, const NativeChainSnapshotChanges& changes) {
  // Everything that can be refused is refused before the first write, which is what leaves the
  // held graph intact on an error.
  for (const std::size_t i : changes.nodes) {
    if (i >= snapshot.nodes.size() || !finitePlace(snapshot.nodes[i])) throw CanvasGeometryError::invalidGraph();
  }
  for (const std::size_t i : changes.edges) {
    if (i >= snapshot.edges.size()) throw CanvasGeometryError::invalidGraph();
  }
  // Equal counts keep the indexed places of the untouched elements valid.
  if (snapshot.nodes.size() != snapshot_.nodes.size() || snapshot.edges.size() != snapshot_.edges.size()) {
    throw CanvasGeometryError::invalidGraph();
  }
  changes.apply(snapshot, snapshot_);
  // Nothing is erased from the indexes and edge ends are not looked up again, so a changed element
  // has to keep its id and an edge its ends.
  for (const std::size_t i : changes.nodes) nodesByID_.insert_or_assign(snapshot_.nodes[i].id, i);
  for (const std::size_t i : changes.edges) edgesByID_.insert_or_assign(snapshot_.edges[i].id, i);
  graph_.reset();
  documentEdgesByID_.clear();
}

const zelvora::EngineJSON& NativeChainGraph::graph() const {
  if (!graph_) readDocument();
  return *graph_;
}

const std::unordered_map<std::string, std::size_t>& NativeChainGraph::documentEdgesByID() const {
  // Tests graph_, not the map, because a document without edges rightly has an empty map.
  if (!graph_) readDocument();
  return documentEdgesByID_;
}

// The pointer leads into snapshot_, so it must not outlive this graph.
const ChainCanvasSnapshot::Node* NativeChainGraph::node(const std::string& id) const {
  const auto found = nodesByID_.find(id);
  return found == nodesByID_.end() ? nullptr : &snapshot_.nodes[found->second];
}

const ChainCanvasSnapshot::Edge* NativeChainGraph::edge(const std::string& id) const {
  const auto found = edgesByID_.find(id);
  return found == edgesByID_.end() ? nullptr : &snapshot_.edges[found->second];
}

const zelvora::EngineJSON* NativeChainGraph::documentEdge(const std::string& id) const {
  // This call comes first because it makes sure graph_ is present; readDocument() has then also
  // checked that "edges" is an array, so the chain of dereferences below holds.
  const auto& edges = documentEdgesByID();
  const auto found = edges.find(id);
  return found == edges.end() ? nullptr : &(*graph_->member("edges")->arrayPayload())[found->second];
}

std::unordered_set<std::string> NativeChainGraph::obstructedEdgeKeys() const {
  std::unordered_set<std::string> keys;
  const bool directed = snapshot_.mode == "directed";
  for (const ChainCanvasSnapshot::Edge& edge : snapshot_.edges) {
    // An edge without the flag counts as unobstructed.
    if (!edge.straightObstructed.value_or(false)) continue;
    if (directed) {
      keys.insert(edge.id);
    } else {
      // The pair holds references to the edge's own strings, with no copies. An edge from "b" to
      // "a" and one from "a" to "b" both give "a", NUL, "b"; the NUL is built as a one-character
      // string because the literal "\0" would append nothing.
      const auto [first, second] = std::minmax(edge.from, edge.to);
      keys.insert(first + std::string(1, '\0') + second);
    }
  }
  return keys;
}

WorkspaceCardMorphNode NativeChainGraph::morphDestination(const std::string& nodeID, const NativeChainCanvasStyle& style,
                                                          const NativeChainCanvasPresentation& presentation,
                                                          const QRectF& circleRect) const {
  return chainDynamicsCardMorphNode(*this, nodeID, style, presentation, circleRect);
}
