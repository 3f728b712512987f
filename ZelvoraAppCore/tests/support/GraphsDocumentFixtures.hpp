#pragma once

#include <memory>
#include <string>

#include "Chain/ChainValue.hpp"
#include "Graphs/GraphsCoupling.hpp"
#include "Graphs/GraphsGraph.hpp"
#include "Graphs/GraphsSource.hpp"

namespace zelvora::test {

// A graphs source that measures labels by character count, as the drawing tests do.
inline std::shared_ptr<GraphsSource> graphsSource() {
  return std::make_shared<GraphsSource>([](const std::vector<std::string>& lines, double fontSize) {
    std::size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    return static_cast<double>(widest) * fontSize * 0.6;
  });
}

// Three nodes in a row joined by the first edge only: the graph a live edge sample at
// probability 1/2 with thresholds 0.1, 0.5 and 0.9 admits.
inline const std::string sampledGraphText = "undirected\ncartesian\nnode a 0 0\nnode b 1 0\nnode c 2 0\nedge a b";

// That sample over the graph's node ids (first, second, third node).
inline GraphsCoupling sampleOver(const GraphsGraph& graph, const std::string& probability = "1/2", const std::string& family = "") {
  const std::string& a = graph.nodes.at(0).id;
  const std::string& b = graph.nodes.at(1).id;
  const std::string& c = graph.nodes.at(2).id;
  const auto candidate = [](const std::string& left, const std::string& right, const char* threshold, const char* id) {
    return R"({"left":")" + left + R"(","right":")" + right + R"(","threshold":)" + threshold + R"(,"forwardId":")" + id +
           R"(","reverseId":"r)" + id + R"(","routing":""})";
  };
  const std::string familyMember = family.empty() ? "" : R"("family":")" + family + R"(",)";
  return GraphsCoupling::fromJSON(ChainValue::parse(
      "{" + familyMember + R"("version":1,"initialProbability":"1/2","probability":")" + probability + R"(","nodeIds":[")" + a + R"(",")" + b +
      R"(",")" + c + R"("],"candidates":[)" + candidate(b, c, "0.9", "e3") + "," + candidate(a, b, "0.1", "e1") + "," +
      candidate(a, c, "0.5", "e2") + "]}"));
}

} // namespace zelvora::test
