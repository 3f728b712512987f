#pragma once
// Small graphs written the short way for the chain tests.

#include <functional>
#include <string>
#include <vector>

#include "Chain/ChainGraph.hpp"

namespace ChainTestGraphs {

using Strings = std::vector<std::string>;

// Nodes "id" or "id*" (uniform), each named after its id; edges "id from>to weight" with weight
// "-" for none (an empty id is written as a leading space).
inline ChainGraph chain(const Strings& nodes, const Strings& edges, std::string mode = "directed") {
  ChainGraph graph;
  graph.mode = std::move(mode);
  for (const std::string& text : nodes) {
    ChainNode node;
    node.uniform = text.ends_with('*');
    node.id = node.name = node.uniform ? text.substr(0, text.size() - 1) : text;
    graph.nodes.push_back(node);
  }
  for (const std::string& text : edges) {
    ChainEdge edge;
    const auto space = text.find(' '), arrow = text.find('>'), second = text.find(' ', arrow);
    edge.id = text.substr(0, space);
    edge.from = text.substr(space + 1, arrow - space - 1);
    edge.to = text.substr(arrow + 1, second - arrow - 1);
    if (const std::string weight = text.substr(second + 1); weight != "-") edge.weight = weight;
    graph.edges.push_back(edge);
  }
  return graph;
}

// The edges written back the same way.
inline Strings edgeList(const ChainGraph& graph) {
  Strings list;
  for (const ChainEdge& e : graph.edges) list.push_back(e.id + " " + e.from + ">" + e.to + " " + e.weight.value_or("-"));
  return list;
}

// The message of the ChainGraphError the body throws, or "" when it throws none.
inline std::string failure(const std::function<void()>& body) {
  try {
    body();
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

}  // namespace ChainTestGraphs
