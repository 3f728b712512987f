#pragma once
// Euler circuits and trails by Hierholzer's stack walk, in directed and undirected graphs.
// The degree, connectivity and start checks always run and are traced; when one fails the
// run still completes, with outcome "no-trail" and the reasons. Edge weights are never read.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "path.hpp"

namespace Vannic::Hierholzer {

enum class Mode { circuit, trail };

struct Parameters {
  Mode mode;
  std::optional<std::string> start_id;  // as requested, not the start chosen
};

struct Result {
  std::optional<Path::t> path;       // found
  std::vector<std::string> reasons;  // no-trail: never empty
};

namespace Event {
struct Check_degree { int vertex, in_degree, out_degree, degree; };
struct Check_connectivity { std::vector<int> edge_vertices, reachable; bool connected; };
struct Check_start { std::optional<int> start; bool valid; };
struct No_trail { std::vector<std::string> reasons; };
struct Push { int vertex; std::optional<int> via; };
struct Consume_edge { int edge, from, to; };
struct Pop { int vertex; std::optional<int> via; };
struct Complete { Path::t path; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Check_degree, Event::Check_connectivity, Event::Check_start, Event::No_trail, Event::Push,
                             Event::Consume_edge, Event::Pop, Event::Complete, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Parameters>, Result, Event_t>;

// Refuses a start identifier that names no vertex.
Run run(const Graph::t& graph, Mode mode, const std::optional<std::string>& start_id);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Hierholzer
