/*
 * Sends each graph through a properties.analyze request and compares the text of the returned
 * value with a complete expected JSON object. Two builders write the expected text, one for each
 * graph mode, so a changed member name, member order or spelling fails just as a wrong property
 * does. A single table pairs graphs with expectations, and a mismatch prints the graph that caused
 * it. The cases share no changing state, so they can be reordered or extended freely.
 */
#include "properties.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace Vannic::properties_test {
namespace {

using Support::Edge;

std::string analyze(const std::string& graph) {
  const auto response = Support::answer(Support::request("properties.analyze", R"("graph":)" + graph));
  return Support::text(Support::value(response));
}

// The strings are inserted without escaping, so they must need none in JSON. The count is written
// as a bare number.
std::string undirected(const char* connectivity, int components, const char* cycles, const char* bipartite, const char* tree) {
  return std::string(R"({"directed":false,"connectivity":")") + connectivity + R"(","componentsLabel":"Components","components":)" +
         std::to_string(components) + R"(,"cycles":")" + cycles + R"(","bipartite":")" + bipartite + R"(","treeForest":")" + tree +
         R"("})";
}

// Components here are strong ones, so a single edge a→b counts 2 although the graph is weakly
// connected. The last two members are null for every directed graph.
std::string directed(const char* connectivity, int components, const char* cycles) {
  return std::string(R"({"directed":true,"connectivity":")") + connectivity +
         R"(","componentsLabel":"Strong components","components":)" + std::to_string(components) + R"(,"cycles":")" + cycles +
         R"(","bipartite":null,"treeForest":null})";
}

TEST(Properties, SummarisesTheStructure) {
  struct Case { std::string graph, expected; };
  const std::vector<Edge> path = {{"e1", "a", "b", "1"}, {"e2", "b", "c", "1"}};
  std::vector<Edge> triangle = path;
  // The third edge closes an odd cycle, which cannot be coloured with two colours, hence "No" for
  // bipartite.
  triangle.push_back({"e3", "c", "a", "1"});
  // An empty graph has 0 components and a dash for connectivity. Undirected parallel edges form a
  // cycle of length two, which is even and so still bipartite, while a loop is a cycle of length
  // one and is not. Directed parallel edges that point the same way close no cycle and leave a
  // DAG.
  const Case cases[] = {
      {Support::graph("undirected", {}, {}), undirected("—", 0, "Acyclic", "Yes", "Forest")},
      {Support::graph("directed", {}, {}), directed("—", 0, "DAG")},
      {Support::graph("undirected", {{"a"}}, {}), undirected("Connected", 1, "Acyclic", "Yes", "Tree")},
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, path), undirected("Connected", 1, "Acyclic", "Yes", "Tree")},
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, triangle), undirected("Connected", 1, "Cyclic", "No", "Neither")},
      {Support::graph("undirected", {{"a"}, {"b"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "a", "1"}}),
       undirected("Connected", 1, "Cyclic", "Yes", "Neither")},
      {Support::graph("undirected", {{"a"}}, {{"e", "a", "a", "1"}}), undirected("Connected", 1, "Cyclic", "No", "Neither")},
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}}, {{"e", "a", "b", "1"}}), undirected("Disconnected", 2, "Acyclic", "Yes", "Forest")},
      // A four-cycle is cyclic yet bipartite.
      {Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}},
                      {{"e1", "a", "b", "1"}, {"e2", "b", "c", "1"}, {"e3", "c", "d", "1"}, {"e4", "d", "a", "1"}}),
       undirected("Connected", 1, "Cyclic", "Yes", "Neither")},
      {Support::graph("directed", {{"a"}, {"b"}}, {{"e1", "a", "b", "1"}, {"e2", "b", "a", "1"}}), directed("Strong", 1, "Cyclic")},
      {Support::graph("directed", {{"a"}, {"b"}}, {{"e1", "a", "b", "1"}}), directed("Weak", 2, "DAG")},
      {Support::graph("directed", {{"a"}, {"b"}, {"c"}}, {{"e1", "a", "b", "1"}}), directed("Disconnected", 3, "DAG")},
      {Support::graph("directed", {{"a"}}, {{"e", "a", "a", "1"}}), directed("Strong", 1, "Cyclic")},
      {Support::graph("directed", {{"a"}, {"b"}}, {{"e1", "a", "b", "1"}, {"e2", "a", "b", "1"}}), directed("Weak", 2, "DAG")},
      // Two strong components joined one way: a⇄b → c⇄d.
      {Support::graph("directed", {{"a"}, {"b"}, {"c"}, {"d"}},
                      {{"e1", "a", "b", "1"}, {"e2", "b", "a", "1"}, {"e3", "b", "c", "1"}, {"e4", "c", "d", "1"}, {"e5", "d", "c", "1"}}),
       directed("Weak", 2, "Cyclic")},
  };
  for (const Case& c : cases) EXPECT_EQ(analyze(c.graph), c.expected) << c.graph;
}

}  // namespace
}  // namespace Vannic::properties_test
