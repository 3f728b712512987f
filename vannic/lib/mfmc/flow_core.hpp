#pragma once
// What the maximum-flow algorithms share: the augmenting-path loop over breadth-first or
// depth-first searches of the residual network, the minimum cut read off the last search, the
// flow result and the encoders of arcs, updates and results.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "mfmc/residual_network.hpp"

namespace Vannic::Flow_core {

enum class Strategy { bfs, dfs };

// Depth-first augmenting paths can be as many as the flow's value in its smallest unit, which a
// short request can make astronomically large; a run that needs more paths than this is
// refused. Breadth-first runs need at most vertices × edges paths and are not limited.
inline constexpr int max_dfs_augmentations = 10000;

// Every search records each arc it examines, so a graph that needs many searches over a wide
// residual network makes a trace far larger than the request: a few hundred kilobytes of fan
// can ask for gigabytes. A run is refused once its trace has passed this many events, divided
// by the machine words its flows and capacities can take (`Weight_size::words`), since every
// event prints such numbers. The check comes before each search (each Dinic phase and stage),
// so one search's events may still follow it.
inline constexpr std::size_t max_trace_events = 1'000'000;

// The events a run on this graph may record under `event_limit`: at least one.
std::size_t trace_limit(const Graph::t& graph, std::size_t event_limit);
// Refuses a run whose trace already holds more than `limit` events.
void check_trace(std::size_t events, std::size_t limit);

// An arc as it stood at one moment.
struct Arc_value {
  int edge;
  Residual_network::Direction direction;
  int from, to;
  Exact::t residual_capacity;
};

Arc_value arc_value(const Residual_network::t& network, const Residual_network::Arc& arc);

struct Parameters {
  std::string source_id, sink_id;
  std::optional<Strategy> strategy;  // Ford-Fulkerson only
};

struct Edge_flow {
  int edge;
  Exact::t capacity, flow;
};

struct Min_cut {
  std::vector<int> source_side, sink_side;  // vertex order
  std::vector<int> edges;                   // edge order
  Exact::t capacity;
};

struct Result {
  std::string source_id, sink_id;
  Exact::t value;
  std::vector<Edge_flow> edge_flows;  // edge order
  Min_cut min_cut;
};

// The content of an augmentation: the path as it stood, the amount and the flow changes.
struct Augmentation {
  std::vector<Arc_value> path;
  Exact::t amount;
  std::vector<Residual_network::Update> updates;
};

namespace Event {
struct Search_start { int search; Strategy strategy; };
struct Discover { int search; int vertex; std::optional<Arc_value> parent_arc; };
// "enqueue", "dequeue", "push", "pop" or "finish-vertex".
struct Vertex_step { int search; const char* kind; int vertex; };
struct Examine_arc { int search; Arc_value arc; };
struct Search_stop { int search; bool sink_found; };
struct Augment { Augmentation augmentation; };
struct Stop {};
}  // namespace Event

using Event_t = std::variant<Event::Search_start, Event::Discover, Event::Vertex_step, Event::Examine_arc, Event::Search_stop,
                             Event::Augment, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Parameters>, Result, Event_t>;

// The source and sink positions. Refuses an identifier that names no vertex (the source
// first) with the message `unknown` words for its role, then equal ones.
std::pair<int, int> resolve(const Graph::t& graph, const std::string& source_id, const std::string& sink_id,
                            std::string (*unknown)(const char* role, const std::string& id));

// Augments along the found paths until a search fails; the events go to `trace`. A depth-first
// run needing more than `dfs_limit` augmenting paths is refused, and so is any run whose trace
// passes `trace_limit` (graph, `event_limit`) events.
Result compute(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Strategy strategy,
               std::vector<Event_t>& trace, int dfs_limit = max_dfs_augmentations, std::size_t event_limit = max_trace_events);

// Pushes the path's bottleneck along it and describes the augmentation.
Augmentation augment(Residual_network::t& network, const std::vector<const Residual_network::Arc*>& path);

// The flow result, with the cut between the reached vertices and the others. The value must
// equal the cut's capacity.
Result finish(const Residual_network::t& network, const std::string& source_id, const std::string& sink_id, const Exact::t& value,
              const std::vector<bool>& reached);

// Encoders.
Json::Value path_arc_json(const Graph::t& graph, const Arc_value& arc, Json::Allocator& allocator);
Json::Value update_json(const Graph::t& graph, const Residual_network::Update& update, Json::Allocator& allocator);
Json::Value result_json(const Graph::t& graph, const Result& result, Json::Allocator& allocator);
// "path", "amount" and "updates", added to an augment event.
void add_augmentation(Json::Object& object, const Graph::t& graph, const Augmentation& augmentation);
Json::Value event_json(const Graph::t& graph, const Event_t& event, Json::Allocator& allocator);
// {"sourceId", "sinkId"} and, for Ford-Fulkerson, "pathStrategy".
Json::Value parameters_json(const Parameters& parameters, Json::Allocator& allocator);
// The run document of an augmenting-path run.
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Flow_core
