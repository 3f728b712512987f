#pragma once
// Dijkstra's single-source shortest paths over nonnegative exact weights: a traversal settles
// every vertex reachable from the start, a search stops once the target is settled. Equal
// tentative distances are settled in vertex order.

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "exact.hpp"
#include "path.hpp"

namespace Vannic::Dijkstra {

// The frontier: discovered, unsettled vertices ordered by key, then by vertex-order rank.
namespace Frontier {
struct Entry {
  Exact::t key;
  int rank;
  int vertex;
};
struct Compare {
  bool operator()(const Entry& a, const Entry& b) const {
    int c = cmp(a.key, b.key);
    return c != 0 ? c < 0 : a.rank < b.rank;
  }
};
using t = std::set<Entry, Compare>;
}  // namespace Frontier

struct Distance {
  int vertex;
  Exact::t distance;
  bool finalized;
  std::optional<Path::Parent> parent;
};

struct Result {
  std::vector<Distance> distances;  // discovery order
  std::vector<int> finalized;       // finalization order
  std::optional<bool> found;        // search mode only
  std::optional<Path::t> path;
};

namespace Event {
struct Improve_distance { Distance vertex; std::optional<Exact::t> previous; };
struct Finalize { Distance vertex; };
struct Examine_edge { int edge, from, to; };
struct Stop { bool target_found; };
}  // namespace Event

using Event_t = std::variant<Event::Improve_distance, Event::Finalize, Event::Examine_edge, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Path::Search_parameters>, Result, Event_t>;

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

// {"vertexId", "distance", "finalized", "parentVertexId", "parentEdgeId"}.
Json::Value distance_json(const Graph::t& graph, const Distance& d, Json::Allocator& allocator);

// The rank of every vertex position: its place in the vertex order.
std::vector<int> ranks(const Graph::t& graph);

}  // namespace Vannic::Dijkstra
