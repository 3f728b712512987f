#pragma once
// Dijkstra's single-source shortest paths over nonnegative exact weights: a traversal settles
// every vertex reachable from the start, a search stops once the target is settled. Equal
// tentative distances are settled in vertex order.

#include <cstdint>
#include <deque>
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
Json::Value to_json(const Run& run, Json::Allocator& allocator);

// {"vertexId", "distance", "finalized", "parentVertexId", "parentEdgeId"}.
Json::Value distance_json(const Graph::t& graph, int vertex, std::string_view distance, bool finalized,
                          const std::optional<Path::Parent>& parent, Json::Allocator& allocator);

// An event; `encode_distance` (vertex, distance, finalized, parent) writes the distance records
// (A* adds its estimates to them), the distance named in `values`.
template <class Encode_distance>
Json::Value event_json(const Graph::t& graph, const Values& values, const Event_t& event, Encode_distance&& encode_distance,
                       Json::Allocator& allocator) {
  return std::visit(
      Overloaded{
          [&](const Event::Improve_distance& e) {
            return Json::Object(allocator)
                .add("kind", "improve-distance")
                .add("vertex", encode_distance(e.vertex, e.distance, false, e.parent))
                .add("previousDistance", e.previous >= 0 ? std::optional(values.text(e.previous)) : std::nullopt)
                .take();
          },
          [&](const Event::Finalize& e) {
            return Json::Object(allocator).add("kind", "finalize").add("vertex", encode_distance(e.vertex, e.distance, true, e.parent)).take();
          },
          [&](const Event::Examine_edge& e) { return Path::examine_edge_json(graph, e.edge, e.from, e.to, allocator); },
          [&](const Event::Stop& e) { return Path::stop_json(e.target_found, allocator); },
      },
      event);
}

// The rank of every vertex position: its place in the vertex order.
std::vector<int> ranks(const Graph::t& graph);

}  // namespace Vannic::Dijkstra
