// Connectivity, Euler paths, ordering, spanning trees, flows, cuts and matching: the operations of this family that are built.
#include "connectivity/bridges_articulation.hpp"
#include "connectivity/tarjan.hpp"
#include "errors.hpp"
#include "kahn.hpp"
#include "matching/hopcroft_karp.hpp"
#include "mfmc/dinic.hpp"
#include "mfmc/edmonds_karp.hpp"
#include "mfmc/ford_fulkerson.hpp"
#include "mfmc/karger.hpp"
#include "mfmc/stoer_wagner.hpp"
#include "search/hierholzer.hpp"
#include "spanning_tree/kruskal.hpp"
#include "spanning_tree/prim.hpp"
#include "worker_api/arguments.hpp"
#include "worker_api/operation_table.hpp"

namespace Vannic::Operation_table {

namespace {

// An operation that reads nothing but its graph.
template <auto run, auto to_json>
Answer graph_only(const Request& request) {
  // Covers operations with no arguments of their own, so nothing is checked here before the run.
  return to_json(run(request.the_graph()), request.allocator);
}

Answer traversal_hierholzer(const Request& request) {
  // The text is optional, and an empty optional differs from both names, so a missing or
  // non-string mode gets the same refusal as an unknown one.
  const auto mode_text = Json::as_string(Json::member(request.document, "mode"));
  if (mode_text != "circuit" && mode_text != "trail") throw Invalid_argument("Hierholzer mode must be circuit or trail");
  const auto mode = mode_text == "circuit" ? Hierholzer::Mode::circuit : Hierholzer::Mode::trail;
  std::optional<std::string> start_id;
  // An absent "startId" and an explicit null both leave start_id empty. An empty string is
  // different: it is passed on as an id.
  if (const Json::Value* start = Json::member(request.document, "startId"); start != nullptr && !start->IsNull()) {
    if (!start->IsString()) throw Invalid_argument("Hierholzer startId must be a string or null");
    start_id.emplace(start->GetString(), start->GetStringLength());
  }
  return Hierholzer::to_json(Hierholzer::run(request.the_graph(), mode, start_id), request.allocator);
}

Answer mst_prim(const Request& request) {
  auto start = Arguments::string(request.document, "startId");
  return Prim::stream(request.the_graph(), start, request.allocator);
}

Answer flow_edmonds_karp(const Request& request) {
  // The sink is read before the source, the reverse of the order in which they are passed on. A
  // request lacking both is refused with "sinkId must be a string".
  auto sink = Arguments::string(request.document, "sinkId");
  auto source = Arguments::string(request.document, "sourceId");
  return Edmonds_karp::stream(request.the_graph(), source, sink, request.allocator);
}

Answer flow_ford_fulkerson(const Request& request) {
  // Two refusals are possible here: a missing or non-string strategy gets the message from
  // Arguments::string, while a string other than the two names gets the one below.
  const auto strategy_text = Arguments::string(request.document, "pathStrategy");
  if (strategy_text != "bfs" && strategy_text != "dfs") throw Invalid_argument("Ford-Fulkerson pathStrategy must be bfs or dfs");
  // Just two names are left after the check above, so whatever isn't "bfs" is "dfs". A new
  // strategy has to be added in both places, or it would run as dfs.
  const auto strategy = strategy_text == "bfs" ? Flow_core::Strategy::bfs : Flow_core::Strategy::dfs;
  auto sink = Arguments::string(request.document, "sinkId");
  auto source = Arguments::string(request.document, "sourceId");
  return Ford_fulkerson::stream(request.the_graph(), source, sink, strategy, request.allocator);
}

Answer flow_dinic(const Request& request) {
  auto sink = Arguments::string(request.document, "sinkId");
  auto source = Arguments::string(request.document, "sourceId");
  return Dinic::stream(request.the_graph(), source, sink, request.allocator);
}

Answer cut_stoer_wagner(const Request& request) { return Stoer_wagner::stream(request.the_graph(), request.allocator); }

Answer cut_karger(const Request& request) {
  // The arguments are checked in the order objective, seed, attemptCount, and the first bad one
  // decides the message. As with the Hierholzer mode, a missing objective is refused like an
  // unknown one.
  const auto objective_text = Json::as_string(Json::member(request.document, "objective"));
  if (objective_text != "edge-count" && objective_text != "edge-weight") {
    throw Invalid_argument("Karger objective must be edge-count or edge-weight");
  }
  const auto objective = objective_text == "edge-count" ? Karger::Objective::edge_count : Karger::Objective::edge_weight;
  // The seed has to be JSON text: "42" is accepted, the number 42 is refused.
  const auto seed = Json::as_string(Json::member(request.document, "seed"));
  if (!seed) throw Invalid_argument("Karger seed must be a string");
  // A JSON integer that fits 63 bits with its sign: from −2^62 to 2^62 − 1.
  constexpr std::int64_t limit = std::int64_t{1} << 62;
  const Json::Value* count = Json::member(request.document, "attemptCount");
  // The null and type tests must precede GetInt64, which needs an integer value. The upper bound
  // is exclusive: 4611686018427387903 passes and 4611686018427387904 is refused, while
  // −4611686018427387904 still passes. Zero and negative counts pass too, so Karger::stream has to
  // expect them.
  if (count == nullptr || !count->IsInt64() || count->GetInt64() < -limit || count->GetInt64() >= limit) {
    throw Invalid_argument("Karger attemptCount must be an integer");
  }
  return Karger::stream(request.the_graph(), objective, std::string(*seed), count->GetInt64(), request.allocator);
}

Answer matching_hopcroft_karp(const Request& request) {
  // The right side is read first, so its refusal wins when both lists are bad; the call below
  // still takes left before right.
  auto right = Arguments::ids(request.document, "rightVertexIds");
  auto left = Arguments::ids(request.document, "leftVertexIds");
  return Hopcroft_karp::stream(request.the_graph(), left, right, request.allocator);
}

Answer mst_kruskal(const Request& request) { return Kruskal::stream(request.the_graph(), request.allocator); }

// An entry's name must match the request's "operation" text exactly. Operations without arguments
// can use graph_only directly, given a run and a to_json that fit together; others need a runner
// that reads their arguments first.
constexpr Entry structure_entries[] = {
    {"mst.prim", true, mst_prim},
    {"mst.kruskal", true, mst_kruskal},
    {"flow.edmonds-karp", true, flow_edmonds_karp},
    {"cut.karger", true, cut_karger},
    {"cut.stoer-wagner", true, cut_stoer_wagner},
    {"matching.hopcroft-karp", true, matching_hopcroft_karp},
    {"traversal.hierholzer", true, traversal_hierholzer},
    {"flow.dinic", true, flow_dinic},
    {"ordering.kahn", true, graph_only<Kahn::run, Kahn::to_json>},
    {"connectivity.tarjan", true, graph_only<Tarjan::run, Tarjan::to_json>},
    {"flow.ford-fulkerson", true, flow_ford_fulkerson},
    {"connectivity.bridges-articulation", true, graph_only<Bridges_articulation::run, Bridges_articulation::to_json>},
};

}  // namespace

// The array has static storage, so the span stays valid after the call.
std::span<const Entry> structure_operations() { return structure_entries; }

}  // namespace Vannic::Operation_table
