// Properties, searches and shortest paths: the operations of this family that are built.
#include "properties.hpp"
#include "search/bfs.hpp"
#include "search/dfs.hpp"
#include "shortest_path/a_star.hpp"
#include "shortest_path/bellman_ford.hpp"
#include "shortest_path/dijkstra.hpp"
#include "shortest_path/floyd_warshall.hpp"
#include "worker_api/arguments.hpp"
#include "worker_api/operation_table.hpp"

namespace Vannic::Operation_table {

namespace {

// A single-source search: "mode" (and "targetId" in search mode), then "startId".
template <auto run, auto to_json>
Json::Value single_source_search(const Request& request, std::string_view other_mode_message) {
  // The arguments are read in separate statements because the order decides which refusal is sent:
  // a bad mode first, then a bad "targetId" in search mode, then a bad "startId". As arguments of
  // one call, their order of evaluation would be unspecified.
  auto target = Arguments::search_mode(request.document, other_mode_message);
  auto start = Arguments::string(request.document, "startId");
  // The target is empty in traversal mode, and that is how run tells the two modes apart.
  return to_json(run(request.the_graph(), start, target), request.allocator);
}

Answer traversal_bfs(const Request& request) {
  return single_source_search<Bfs::run, Bfs::to_json>(request, "BFS mode must be traversal or search");
}

Answer traversal_dfs(const Request& request) {
  return single_source_search<Dfs::run, Dfs::to_json>(request, "DFS mode must be traversal or search");
}

// Keeps the refusal order of single_source_search, but makes one stream call that also takes the
// allocator, where the template chains run and to_json.
Answer shortest_path_dijkstra(const Request& request) {
  auto target = Arguments::search_mode(request.document, "Dijkstra mode must be traversal or search");
  auto start = Arguments::string(request.document, "startId");
  return Dijkstra::stream(request.the_graph(), start, target, request.allocator);
}

Answer shortest_path_bellman_ford(const Request& request) {
  auto target = Arguments::search_mode(request.document, "Bellman-Ford mode must be traversal or search");
  auto start = Arguments::string(request.document, "startId");
  return Bellman_ford::stream(request.the_graph(), start, target, request.allocator);
}

Answer properties_analyze(const Request& request) {
  return Properties::to_json(Properties::analyze(request.the_graph()), request.allocator);
}

Answer shortest_path_a_star(const Request& request) {
  // The member is passed on as a pointer, so heuristics_of_json receives null when "heuristics" is
  // absent. It is read first, and "targetId" before "startId": a request lacking both ids is
  // refused with "targetId must be a string".
  auto heuristics = A_star::heuristics_of_json(Json::member(request.document, "heuristics"));
  auto target = Arguments::string(request.document, "targetId");
  auto start = Arguments::string(request.document, "startId");
  return A_star::stream(request.the_graph(), start, target, heuristics, request.allocator);
}

Answer shortest_path_floyd_warshall(const Request& request) {
  return Floyd_warshall::stream(request.the_graph(), request.allocator);
}

// The flag is true throughout because these runners call the_graph(), which dereferences the graph
// pointer without a check.
constexpr Entry core_entries[] = {
    {"properties.analyze", true, properties_analyze},
    {"traversal.bfs", true, traversal_bfs},
    {"traversal.dfs", true, traversal_dfs},
    {"shortest-path.dijkstra", true, shortest_path_dijkstra},
    {"shortest-path.bellman-ford", true, shortest_path_bellman_ford},
    {"shortest-path.floyd-warshall", true, shortest_path_floyd_warshall},
    {"shortest-path.a-star", true, shortest_path_a_star},
};

}  // namespace

// The span refers to a constant array with static storage, so it and pointers to its entries stay
// valid for the whole run.
std::span<const Entry> core_operations() { return core_entries; }

}  // namespace Vannic::Operation_table
