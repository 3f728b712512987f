#pragma once
// A chain snapshot prepared for repeated use: the snapshot, the chain document it was drawn from
// and indexes by id. Construction checks that nodes and edges are consistent (distinct ids, finite
// positions and font sizes, edges between known nodes, a document with "nodes" and "edges"
// arrays), so lookups need no further checks. A plain value; building it draws nothing. Not to be
// shared between threads: the document of a graph whose places were replaced is read when first
// asked for.

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainSnapshotChanges.hpp"
#include "CardTransitions/WorkspaceCardMorphNode.hpp"
#include "Engine/EngineJSON.hpp"

struct NativeChainCanvasStyle;
struct NativeChainCanvasPresentation;

class NativeChainGraph {
 public:
  // Takes the given document, else parses the snapshot's graphJSON (its parse error passes
  // unchanged). Throws CanvasGeometryError::invalidGraph for an inconsistent snapshot or document.
  explicit NativeChainGraph(ChainCanvasSnapshot snapshot, std::optional<zelvora::EngineJSON> graph = std::nullopt);
  static NativeChainGraph make(ChainCanvasSnapshot snapshot, std::optional<zelvora::EngineJSON> graph = std::nullopt) {
    return NativeChainGraph(std::move(snapshot), std::move(graph));
  }

  // The same graph with the nodes and edges at `changes` taken from `snapshot`, which differs from
  // the held snapshot there and in its texts and bounds alone (NativeChainSnapshotChanges::between),
  // as at each step of a drag: only those are checked and indexed again, and the document is read
  // from the new graph text when it is first asked for (its errors are thrown then). Throws
  // CanvasGeometryError::invalidGraph for a changed node off the finite plane and then keeps the
  // graph as it was.
  void replacePlaces(const ChainCanvasSnapshot& snapshot, const NativeChainSnapshotChanges& changes);

  const ChainCanvasSnapshot& snapshot() const { return snapshot_; }
  const zelvora::EngineJSON& graph() const;
  // The places by id: of the nodes and edges in the snapshot, of the edges in the document's "edges".
  const std::unordered_map<std::string, std::size_t>& nodesByID() const { return nodesByID_; }
  const std::unordered_map<std::string, std::size_t>& edgesByID() const { return edgesByID_; }
  const std::unordered_map<std::string, std::size_t>& documentEdgesByID() const;

  const ChainCanvasSnapshot::Node* node(const std::string& id) const;
  const ChainCanvasSnapshot::Edge* edge(const std::string& id) const;
  const zelvora::EngineJSON* documentEdge(const std::string& id) const;

  // The obstructed edges: by id in a directed chain, else by their two end ids, sorted and joined
  // by a NUL character, so both directions share one key.
  std::unordered_set<std::string> obstructedEdgeKeys() const;

  // The card transition node of a state, painted alone for the rectangle's size. Main thread only.
  WorkspaceCardMorphNode morphDestination(const std::string& nodeID, const NativeChainCanvasStyle& style,
                                          const NativeChainCanvasPresentation& presentation, const QRectF& circleRect) const;

  friend bool operator==(const NativeChainGraph& a, const NativeChainGraph& b) {
    return a.snapshot_ == b.snapshot_ && a.graph() == b.graph();
  }

 private:
  // The document and its edges by id, from `graph_` (read from the graph text when absent).
  void readDocument() const;

  ChainCanvasSnapshot snapshot_;
  mutable std::optional<zelvora::EngineJSON> graph_;
  // Places rather than copies: a dense chain's graph would hold each edge three times over, in the
  // snapshot, in its index and in the document's.
  std::unordered_map<std::string, std::size_t> nodesByID_;
  std::unordered_map<std::string, std::size_t> edgesByID_;
  mutable std::unordered_map<std::string, std::size_t> documentEdgesByID_;
};
