#pragma once
// Maximum flow and minimum cut by Dinic's algorithm: phases of a breadth-first level graph
// saturated by a blocking flow, found path by path with per-vertex current-arc pointers.

#include <string>
#include <variant>
#include <vector>

#include "mfmc/flow_core.hpp"

namespace Vannic::Dinic {

namespace Event {
struct Begin_phase { int phase; };
struct Level { int phase, vertex, level; };
struct Enqueue { int vertex; };
struct Dequeue { int vertex; };
struct Examine_arc { int phase; bool blocking_stage; Flow_core::Arc_value arc; bool eligible; };
struct End_levels { int phase; bool sink_reachable; };
struct Push { int vertex; };
struct Pop { int vertex; };
struct Augment { int phase; Flow_core::Augmentation augmentation; };
struct End_blocking { int phase; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Begin_phase, Event::Level, Event::Enqueue, Event::Dequeue, Event::Examine_arc, Event::End_levels,
                             Event::Push, Event::Pop, Event::Augment, Event::End_blocking, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Flow_core::Parameters>, Flow_core::Result, Event_t>;

// The run with its whole trace, for callers that keep it.
Run run(const Graph::t& graph, const std::string& source_id, const std::string& sink_id);
// The run with its trace written as it is made; input and result are made in `allocator`. A trace
// longer than `limit` bytes is refused.
Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Json::Allocator& allocator,
                               std::uint64_t limit = Algorithm_run::max_trace_bytes);
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Dinic
