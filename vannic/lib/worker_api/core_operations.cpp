// Properties, searches and shortest paths: the operations of this family that are built.
#include "errors.hpp"
#include "properties.hpp"
#include "search/bfs.hpp"
#include "shortest_path/dijkstra.hpp"
#include "worker_api/arguments.hpp"
#include "worker_api/operation_table.hpp"

namespace Vannic::Operation_table {

namespace {

Json::Value properties_analyze(const Request& request) {
  return Properties::to_json(Properties::analyze(request.the_graph()), request.allocator);
}

Json::Value traversal_bfs(const Request& request) {
  auto target = Arguments::search_mode(request.document, "BFS mode must be traversal or search");
  auto start = Arguments::string(request.document, "startId");
  return Bfs::to_json(Bfs::run(request.the_graph(), start, target), request.allocator);
}

Json::Value shortest_path_dijkstra(const Request& request) {
  auto target = Arguments::search_mode(request.document, "Dijkstra mode must be traversal or search");
  auto start = Arguments::string(request.document, "startId");
  return Dijkstra::to_json(Dijkstra::run(request.the_graph(), start, target), request.allocator);
}

constexpr Entry entries[] = {
    {"properties.analyze", true, properties_analyze},
    {"traversal.bfs", true, traversal_bfs},
    {"shortest-path.dijkstra", true, shortest_path_dijkstra},
};

}  // namespace

std::span<const Entry> core_operations() { return entries; }

}  // namespace Vannic::Operation_table
