// The connectivity, ordering, spanning-tree, flow, cut and matching operations answered by the
// real program, one request line each.
#include <gtest/gtest.h>

#include "structure_support.hpp"

namespace Vannic::structure_program_test {
namespace {


// The requests go to one process as a batch and the answers are matched to the cases by position,
// so the program has to write one line per request, in request order.
TEST(StructureProgram, EveryOperationAnswersThroughTheProgram) {
  // A triangle: no edge is a bridge, every degree is 2 so an Euler circuit exists, and the
  // spanning tree takes ab and bc for 1 + 2 = 3. Cutting off b costs 1 + 2 = 3, against 4 for a
  // and 5 for c, so that is the minimum cut.
  const std::string undirected = R"("graph":)" + Support::graph("undirected", {{"a"}, {"b"}, {"c"}},
                                                                {{"ab", "a", "b", "1"}, {"bc", "b", "c", "2"}, {"ca", "c", "a", "3"}});
  // There is no cycle, so each vertex is a component of its own, and a, b, c is the sole
  // topological order. The flow from a to c is 3 along ac plus 1 through b, limited by ab, which
  // makes 4.
  const std::string directed = R"("graph":)" + Support::graph("directed", {{"a"}, {"b"}, {"c"}},
                                                              {{"ab", "a", "b", "1"}, {"bc", "b", "c", "2"}, {"ac", "a", "c", "3"}});
  // result_starts is compared as a prefix of compact text, so member order counts. Karger's case
  // pins no particular cut.
  struct Case { const char* operation; std::string members; const char* result_starts; };
  const Case cases[] = {
      {"connectivity.bridges-articulation", undirected, R"({"bridgeEdgeIds":[])"},
      {"connectivity.tarjan", directed, R"({"vertices":[{"vertexId":"a","index":0,"lowLink":0,"componentId":2})"},
      {"traversal.hierholzer", undirected + R"(,"mode":"circuit")", R"({"outcome":"found")"},
      {"ordering.kahn", directed, R"({"outcome":"complete","vertexIds":["a","b","c"])"},
      {"mst.kruskal", undirected, R"({"algorithm":"kruskal","startId":null,"selectedEdgeIds":["ab","bc"],"totalWeight":"3")"},
      {"mst.prim", undirected + R"(,"startId":"c")", R"({"algorithm":"prim","startId":"c","selectedEdgeIds":["bc","ab"],"totalWeight":"3")"},
      {"flow.edmonds-karp", directed + R"(,"sourceId":"a","sinkId":"c")", R"({"sourceId":"a","sinkId":"c","value":"4")"},
      {"flow.ford-fulkerson", directed + R"(,"pathStrategy":"dfs","sourceId":"a","sinkId":"c")", R"({"sourceId":"a","sinkId":"c","value":"4")"},
      {"flow.dinic", directed + R"(,"sourceId":"a","sinkId":"c")", R"({"sourceId":"a","sinkId":"c","value":"4")"},
      {"cut.stoer-wagner", undirected, R"({"cut":{"firstVertexIds":["a","c"],"secondVertexIds":["b"],"edgeIds":["ab","bc"],"value":"3"})"},
      {"cut.karger", undirected + R"(,"objective":"edge-weight","seed":"x","attemptCount":4)", R"({"cut":)"},
      {"matching.hopcroft-karp",
       R"("graph":)" + Support::graph("undirected", {{"a"}, {"b"}}, {{"e", "a", "b", "1"}}) + R"(,"rightVertexIds":["b"],"leftVertexIds":["a"])",
       R"({"matchingSize":1)"},
  };
  std::string input;
  for (const Case& c : cases) input += Support::request(c.operation, c.members) + "\n";
  const auto r = Support::run_program("Vannic", {}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::size_t start = 0;
  for (const Case& c : cases) {
    const std::size_t end = r.out.find('\n', start);
    // Without this stop, npos + 1 would wrap start back to 0 and the next case would read the
    // first answer.
    ASSERT_NE(end, std::string::npos) << c.operation;
    Json::Document response;
    response.Parse(r.out.substr(start, end - start).c_str());
    start = end + 1;
    const Json::Value& run = Support::value(response);
    EXPECT_EQ(std::string(Structure_support::at(run, {"algorithm"}).GetString()), c.operation);
    // rfind from position 0 can match at 0 alone, which makes it a starts-with test.
    EXPECT_EQ(Support::text(Structure_support::at(run, {"result"})).rfind(c.result_starts, 0), 0u)
        << c.operation << ": " << Support::text(Structure_support::at(run, {"result"}));
    EXPECT_EQ(Support::trace(run).back().rfind(R"({"kind":"stop")", 0), 0u) << c.operation;
  }
}

}  // namespace
}  // namespace Vannic::structure_program_test
