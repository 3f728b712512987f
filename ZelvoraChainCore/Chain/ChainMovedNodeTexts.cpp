#include "Chain/ChainMovedNodeTexts.hpp"

#include "Chain/ChainTextPrinter.hpp"

ChainMovedNodeTexts::ChainMovedNodeTexts(const ChainGraph& graph, std::size_t index)
    : index_(index), nodeCount_(graph.nodes.size()), edgeLines_(chainTextEdges(graph)) {
  // The writer writes a value the same wherever it stands, so the node's text is the whole text's
  // part where the node stands; found once, it can be nowhere else.
  const std::string whole = graph.jsonText();
  const std::string node = graph.nodes.at(index).jsonValue().jsonText(true);
  const std::size_t at = whole.find(node);
  if (at != std::string::npos && whole.find(node, at + 1) == std::string::npos) {
    aroundNode_.emplace(whole.substr(0, at), whole.substr(at + node.size()));
  }
}

bool ChainMovedNodeTexts::holds(const ChainGraph& graph, const std::string& nodeID) const {
  return graph.nodes.size() == nodeCount_ && graph.nodes[index_].id == nodeID;
}

std::string ChainMovedNodeTexts::jsonText(const ChainGraph& moved) const {
  if (!aroundNode_) return moved.jsonText();
  const std::string node = moved.nodes[index_].jsonValue().jsonText(true);
  std::string text;
  text.reserve(aroundNode_->first.size() + node.size() + aroundNode_->second.size());
  text += aroundNode_->first;
  text += node;
  text += aroundNode_->second;
  return text;
}

std::string ChainMovedNodeTexts::chainText(const ChainGraph& moved) const { return joinedChainText(chainTextHead(moved), edgeLines_); }
