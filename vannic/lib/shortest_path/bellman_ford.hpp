#pragma once
// Bellman-Ford single-source shortest distances over exact weights of any sign: at most n − 1
// relaxation passes over every adjacency entry (stopping after a pass that changes nothing),
// one cycle-check pass, then the mark "unbounded below" spread from every vertex that could
// still be lowered to everything reachable from it.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "exact.hpp"
#include "path.hpp"

namespace Vannic::Bellman_ford {

enum class Status { finite, unreachable, unbounded_below };
enum class Phase { relaxation, cycle_check };

struct Vertex {
  int vertex;
  Status status;
  std::optional<Exact::t> distance;  // finite vertices only, as are the parents
  std::optional<Path::Parent> parent;
};

struct Result {
  std::vector<Vertex> vertices;  // input order
  std::optional<Status> target_status;
  std::optional<Path::t> path;
};

namespace Event {
struct Improve_distance { int vertex; Exact::t distance; std::optional<Exact::t> previous; std::optional<Path::Parent> parent; };
struct Begin_pass { int number; Phase phase; };
struct Examine_edge { int edge, from, to; };
struct End_pass { int number; Phase phase; bool changed; };
struct Negative_cycle_seed { int edge, from, to; };
struct Mark_unbounded { int vertex; };
struct Propagate_unbounded { int edge, from, to; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Improve_distance, Event::Begin_pass, Event::Examine_edge, Event::End_pass,
                             Event::Negative_cycle_seed, Event::Mark_unbounded, Event::Propagate_unbounded, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Path::Search_parameters>, Result, Event_t>;

// The trace takes up to n passes over every edge, so it can outgrow the run's state by far: a
// streamed run writes it as the run makes it and refuses it once it passes the bound.
std::string trace_refusal();

// The run with its whole trace, for callers that keep it.
Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id);
// The run with its trace written as it is made; input and result are made in `allocator`.
Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id,
                               Json::Allocator& allocator, std::uint64_t limit = Algorithm_run::max_trace_bytes);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Bellman_ford
