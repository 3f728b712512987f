#pragma once
// Ids resolved once for the geometry passes: ids are compared as canonical texts, a repeated node
// id finds its first node, and every edge knows its end nodes (or that one is missing).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Chain/ChainEdge.hpp"
#include "Chain/ChainNode.hpp"

class CanvasGraphIndex {
 public:
  struct EdgeEnds {
    std::string id, from, to;  // canonical forms
    const ChainNode* source = nullptr;
    const ChainNode* target = nullptr;
    bool selfLoop = false;
    bool hasNodes() const { return source != nullptr && target != nullptr; }
  };

  CanvasGraphIndex(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges);

  const std::vector<ChainNode>& nodes() const { return *nodes_; }
  const std::vector<ChainEdge>& edges() const { return *edges_; }
  // The canonical id of node i, and of edge i's id and ends.
  const std::string& nodeKey(std::size_t i) const { return nodeKeys_[i]; }
  const EdgeEnds& ends(std::size_t edge) const { return ends_[edge]; }
  // The first node with the id, or nothing.
  const ChainNode* node(std::string_view id) const;
  const ChainNode* nodeByKey(const std::string& key) const;
  // The first edge, in edge order, running from `to` back to `from` of edge i.
  std::optional<std::size_t> reverseEdge(std::size_t edge) const;

 private:
  const std::vector<ChainNode>* nodes_;
  const std::vector<ChainEdge>* edges_;
  std::vector<std::string> nodeKeys_;
  std::unordered_map<std::string, std::size_t> nodeByKey_;
  std::vector<EdgeEnds> ends_;
  std::unordered_map<std::string, std::size_t> firstEdgeByEnds_;
};
