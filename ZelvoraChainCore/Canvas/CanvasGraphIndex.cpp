/*
 * Converts every node and edge id to NFC once and builds hash lookups from those keys, so later
 * queries need no scan. Nodes must be indexed first, because each edge resolves its ends through
 * that map. The index keeps pointers into the caller's vectors, which must outlive it unchanged.
 */
#include "Canvas/CanvasGraphIndex.hpp"

#include "Text/UnicodeText.hpp"

namespace {

// The NUL between the ids keeps ("ab", "c") and ("a", "bc") from giving the same key.
std::string pairKey(const std::string& from, const std::string& to) { return from + '\0' + to; }

}  // namespace

CanvasGraphIndex::CanvasGraphIndex(const std::vector<ChainNode>& nodes, const std::vector<ChainEdge>& edges)
    : nodes_(&nodes), edges_(&edges) {
  nodeKeys_.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodeKeys_.push_back(UnicodeText::nfc(nodes[i].id));
    nodeByKey_.try_emplace(nodeKeys_.back(), i);
  }
  ends_.reserve(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    EdgeEnds e;
    e.id = UnicodeText::nfc(edges[i].id);
    e.from = UnicodeText::nfc(edges[i].from);
    e.to = UnicodeText::nfc(edges[i].to);
    e.source = nodeByKey(e.from);
    e.target = nodeByKey(e.to);
    e.selfLoop = e.from == e.to;
    firstEdgeByEnds_.try_emplace(pairKey(e.from, e.to), i);
    ends_.push_back(std::move(e));
  }
}

const ChainNode* CanvasGraphIndex::node(std::string_view id) const { return nodeByKey(UnicodeText::nfc(id)); }

const ChainNode* CanvasGraphIndex::nodeByKey(const std::string& key) const {
  const auto found = nodeByKey_.find(key);
  return found == nodeByKey_.end() ? nullptr : &(*nodes_)[found->second];
}

// For a self-loop the swapped key is its own key, so the result may be the edge itself.
std::optional<std::size_t> CanvasGraphIndex::reverseEdge(std::size_t edge) const {
  const auto found = firstEdgeByEnds_.find(pairKey(ends_[edge].to, ends_[edge].from));
  if (found == firstEdgeByEnds_.end()) return std::nullopt;
  return found->second;
}
