#pragma once
// Depth-first search from one start vertex with an explicit stack of frames: a traversal of
// everything reachable, or a search that stops as soon as the target is discovered. Edge
// weights are never read.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "path.hpp"

namespace Vannic::Dfs {

struct Discovery {
  int vertex;
  int depth;  // tree edges from the start
  std::optional<Path::Parent> parent;
};

struct Result {
  std::vector<Discovery> discoveries;
  std::vector<int> finished;  // post-order
  std::vector<int> stack;     // frames left when the search stopped, bottom first
  std::optional<bool> found;  // search mode only
  std::optional<Path::t> path;
};

namespace Event {
struct Discover { Discovery vertex; };
struct Push { int vertex; };
struct Examine_edge { int edge, from, to; };
struct Finish_vertex { int vertex; };
struct Pop { int vertex; };
struct Stop { bool target_found; };
}  // namespace Event

using Event_t = std::variant<Event::Discover, Event::Push, Event::Examine_edge, Event::Finish_vertex, Event::Pop, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Path::Search_parameters>, Result, Event_t>;

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Dfs
