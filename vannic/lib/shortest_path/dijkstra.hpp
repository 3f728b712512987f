#pragma once
// Dijkstra's single-source shortest paths over nonnegative exact weights: a traversal settles
// every vertex reachable from the start, a search stops once the target is settled. Equal
// tentative distances are settled in vertex order.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "algorithm_run.hpp"
#include "exact.hpp"
#include "overloaded.hpp"
#include "path.hpp"

namespace Vannic::Dijkstra {

// Nonnegative exact numbers of a run (the distances it reached, A*'s estimates), each held once
// and named by its place: numerator and denominator in machine words while both fit, the
// exact value in limbs otherwise.
class Values {
 public:
  using Id = int;  // -1: no distance
  // Numerator and denominator in words, positive denominator, not necessarily reduced.
  Id add(std::int64_t numerator, std::int64_t denominator) {
    words_.push_back({numerator, denominator});
    return static_cast<Id>(words_.size() - 1);
  }
  Id add(Exact::t&& value);
  Id add(const Exact::t& value);
  // For comparisons: a value in words carries no pointer (and may be unreduced), a long one
  // points at its limbs here.
  Exact::Compact compact(Id id) const;
  Exact::t exact(Id id) const;
  // The canonical text ("0", "7", "5/2").
  std::string text(Id id) const;

 private:
  struct Word {
    std::int64_t numerator, denominator;  // denominator 0: numerator is the place in `longs_`
  };
  Word reduced(Id id) const;
  std::vector<Word> words_;
  std::deque<Exact::t> longs_;
};

struct Distance {
  int vertex;
  Values::Id distance;  // in the result's values
  bool finalized;
  std::optional<Path::Parent> parent;
};

struct Result {
  std::vector<Distance> distances;  // discovery order
  std::vector<int> finalized;       // finalization order
  std::optional<bool> found;        // search mode only
  std::optional<Path::t> path;
  // Every distance the run reached; the distances and the events name them.
  std::shared_ptr<const Values> values;
  Exact::t distance(const Distance& d) const { return values->exact(d.distance); }
};

namespace Event {
// A vertex's record as it stood: "finalized" is false in an improvement, true in a finalization.
struct Improve_distance { int vertex; Values::Id distance, previous; std::optional<Path::Parent> parent; };
struct Finalize { int vertex; Values::Id distance; std::optional<Path::Parent> parent; };
struct Examine_edge { int edge, from, to; };
struct Stop { bool target_found; };
}  // namespace Event

using Event_t = std::variant<Event::Improve_distance, Event::Finalize, Event::Examine_edge, Event::Stop>;
using Run = Algorithm_run::t<Algorithm_run::Graph_input<Path::Search_parameters>, Result, Event_t>;

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id);

// The trace grows as the edges do, so only a graph far past what a request carries reaches it.
std::string trace_refusal(const char* algorithm);

// The run with its trace written as it is made; input and result are made in `allocator`.
Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id,
                               Json::Allocator& allocator, std::uint64_t limit = Algorithm_run::max_trace_bytes);

// The exact value of a compact one, made in `scratch` when it is held in words only.
const Exact::t& held(const Exact::Compact& c, Exact::t& scratch);

// The search itself, over checked weights and resolved vertices. With `estimates` (the estimate
// of vertex position v is value v) the frontier is keyed by distance + estimate instead of the
// distance alone.
// A path walk that meets a vertex without parent raises `parent_invariant`.
struct Search {
  Result result;
  std::vector<Event_t> trace;
};
Search search(const Graph::t& graph, int start, std::optional<int> target, const Values* estimates,
              const char* parent_invariant);
// The same search with each event given to `emit` as it is made, with the values that name its
// distances (they hold every distance reached so far).
using Emit = std::function<void(const Values&, Event_t&&)>;
Result search(const Graph::t& graph, int start, std::optional<int> target, const Values* estimates, const char* parent_invariant,
              const Emit& emit);

// An event as a streamed run makes it.
struct Made_event {
  const Values* values;
  Event_t event;
};

Json::Value to_json(const Run& run, Json::Allocator& allocator);

// A parent's identifiers, or null.
inline const std::string* parent_vertex(const Graph::t& graph, const std::optional<Path::Parent>& parent) {
  return parent ? &graph.vertex_id(parent->vertex) : nullptr;
}
inline const std::string* parent_edge(const Graph::t& graph, const std::optional<Path::Parent>& parent) {
  return parent ? &graph.edge_id(parent->edge) : nullptr;
}

// An event to a handler (the compact writer, or a document being built); `write_distance`
// (handler, vertex, distance, finalized, parent) writes the distance records (A* adds its
// estimates to them), the distance named in `values`.
template <class Handler, class Write_distance>
void write_event(Handler& handler, const Graph::t& graph, const Values& values, const Event_t& event, Write_distance&& write_distance) {
  using Json::Sax::object;
  std::visit(Overloaded{
                 [&](const Event::Improve_distance& e) {
                   const std::string previous = e.previous >= 0 ? values.text(e.previous) : std::string();
                   object(handler, "kind", "improve-distance", "vertex", [&] { write_distance(handler, e.vertex, e.distance, false, e.parent); },
                          "previousDistance", e.previous >= 0 ? &previous : nullptr);
                 },
                 [&](const Event::Finalize& e) {
                   object(handler, "kind", "finalize", "vertex", [&] { write_distance(handler, e.vertex, e.distance, true, e.parent); });
                 },
                 [&](const Event::Examine_edge& e) {
                   object(handler, "kind", "examine-edge", "edgeId", graph.edge_id(e.edge), "fromId", graph.vertex_id(e.from), "toId",
                          graph.vertex_id(e.to));
                 },
                 [&](const Event::Stop& e) { object(handler, "kind", "stop", "reason", e.target_found ? "target-found" : "exhausted"); },
             },
             event);
}

// The rank of every vertex position: its place in the vertex order.
std::vector<int> ranks(const Graph::t& graph);

}  // namespace Vannic::Dijkstra
