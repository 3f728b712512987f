#pragma once
// What the maximum-flow algorithms share: the augmenting-path loop over breadth-first or
// depth-first searches of the residual network, the minimum cut read off the last search, the
// flow result and the encoders of arcs, updates and results.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "mfmc/residual_network.hpp"

namespace Vannic::Flow_core {

enum class Strategy { bfs, dfs };

// How a run that would write more trace than an answer may hold is refused.
std::string trace_refusal();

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

// Augments along the found paths until a search fails; each event goes to `emit` as it is made.
Result compute(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Strategy strategy,
               const Algorithm_run::Emit<Event_t>& emit);

// An augmenting-path run with its whole trace, for callers that keep it.
Run run(std::string_view algorithm, const Graph::t& graph, const Parameters& parameters);

// The same run with its trace written as it is made; input and result are made in `allocator`.
// A trace longer than `limit` bytes is refused.
Algorithm_run::Streamed stream(std::string_view algorithm, const Graph::t& graph, const Parameters& parameters, Json::Allocator& allocator,
                               std::uint64_t limit = Algorithm_run::max_trace_bytes);

// Pushes the path's bottleneck along it and describes the augmentation.
Augmentation augment(Residual_network::t& network, const std::vector<const Residual_network::Arc*>& path);

// The flow result, with the cut between the reached vertices and the others. The value must
// equal the cut's capacity.
Result finish(const Residual_network::t& network, const std::string& source_id, const std::string& sink_id, const Exact::t& value,
              const std::vector<bool>& reached);

// Encoders. The arc, the augmentation and the events write themselves to a JSON handler.
template <class Handler>
void write_arc(Handler& handler, const Graph::t& graph, const Arc_value& arc) {
  Json::Sax::object(handler, "edgeId", graph.edge_id(arc.edge), "direction",
                    arc.direction == Residual_network::Direction::forward ? "forward" : "reverse", "fromId", graph.vertex_id(arc.from),
                    "toId", graph.vertex_id(arc.to), "residualCapacity", Exact::value(handler, arc.residual_capacity));
}

// An augment event: its first members, then "path", "amount" and "updates".
template <class Handler, class... First>
void write_augment(Handler& handler, const Graph::t& graph, const Augmentation& augmentation, First&&... first) {
  auto path = [&] { Json::Sax::array(handler, augmentation.path, [&](const Arc_value& arc) { write_arc(handler, graph, arc); }); };
  auto updates = [&] {
    Json::Sax::array(handler, augmentation.updates, [&](const Residual_network::Update& update) {
      Json::Sax::object(handler, "edgeId", graph.edge_id(update.edge), "previousFlow", Exact::value(handler, update.previous_flow), "flow",
                        Exact::value(handler, update.flow));
    });
  };
  Json::Sax::object(handler, std::forward<First>(first)..., "path", path, "amount", Exact::value(handler, augmentation.amount), "updates",
                    updates);
}

// {"kind", ...} or, for a search step, {"searchIndex", "kind", ...}.
void write_event(Json::Writer& writer, const Graph::t& graph, const Event_t& event);
Json::Value event_json(const Graph::t& graph, const Event_t& event, Json::Allocator& allocator);
Json::Value result_json(const Graph::t& graph, const Result& result, Json::Allocator& allocator);
// {"sourceId", "sinkId"} and, for Ford-Fulkerson, "pathStrategy".
Json::Value parameters_json(const Parameters& parameters, Json::Allocator& allocator);
// {"graph", "parameters"}.
Json::Value input_json(const Graph::t& graph, const Parameters& parameters, Json::Allocator& allocator);
// The run document of an augmenting-path run.
Json::Value to_json(const Run& run, Json::Allocator& allocator);

}  // namespace Vannic::Flow_core
