/*
 * Merges vertex groups phase by phase and reports each step through a callback as an event holding
 * vertex and edge positions. `run` gathers the events in a vector, while `stream` has them written
 * as JSON as they come; `write_event` turns positions into identifiers for both forms. Both entry
 * points call `checked_self_loops` first, since `compute` relies on an undirected, connected graph
 * of at least two vertices. Inside `compute`, the links between groups persist and shrink from
 * phase to phase, while strengths, positions and the heap over them start afresh in each.
 */
#include "mfmc/stoer_wagner.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include "disjoint_set.hpp"
#include "errors.hpp"
#include "overloaded.hpp"
#include "path.hpp"

namespace Vannic::Stoer_wagner {

namespace {

constexpr std::string_view algorithm = "cut.stoer-wagner";

// The self-loops, in edge order, once the graph has passed the checks.
std::vector<int> checked_self_loops(const Graph::t& graph) {
  if (graph.directed()) throw Invalid_argument("Stoer-Wagner requires an undirected graph");
  const int n = graph.vertex_count();
  if (n < 2) throw Invalid_argument("Stoer-Wagner requires at least two vertices");
  // Edges of weight 0 connect too, so a graph held together by such an edge passes and has a cut
  // of value 0.
  Disjoint_set::t connected(n);
  std::vector<int> self_loops;
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    // Tested before the self-loop case, so a negative self-loop is refused although no cut could
    // contain it.
    if (edge.weight < 0) throw Invalid_argument("Stoer-Wagner requires nonnegative edge weights");
    if (edge.from == edge.to) {
      self_loops.push_back(e);
    } else {
      connected.unite(edge.from, edge.to);
    }
  }
  // Runs after the whole edge loop, so a graph that is both disconnected and has a negative weight
  // is refused for the weight.
  for (int v = 1; v < n; ++v) {
    if (connected.find(0) != connected.find(v)) throw Invalid_argument("Stoer-Wagner requires a connected graph");
  }
  return self_loops;
}

// Two groups joined by edges: the total weight between them and those edges, ascending. Only
// joined pairs have one, so the run holds as many as there are edges, not a table of every pair.
struct Link {
  Exact::t weight;
  // Stays ascending because `compute` appends in edge order and later joins two lists with a
  // sorted merge.
  std::vector<int> edges;
};

// The groups of one phase not selected yet, strongest first and, among equally strong ones, the
// one earlier in canonical order: the group the maximum-adjacency order selects next.
class Selection {
 public:
  // Both vectors are held by reference and read at each comparison, so they must outlive the
  // selection. While a group is in the heap its position must not change, and its strength may
  // only grow, followed by `raised`.
  Selection(const std::vector<Exact::t>& strength, const std::vector<int>& position)
      : strength_(strength), position_(position), where_(strength.size()) {}
  // Every group of `canonical` at strength 0: in canonical order they already form a heap.
  void reset(const std::vector<int>& canonical) {
    // Needs the strengths set to 0 and the positions to the indices in `canonical` beforehand: a
    // parent at (i - 1) / 2 then has a smaller position than its child at i, so no sifting is
    // needed.
    heap_ = canonical;
    for (std::size_t i = 0; i < heap_.size(); ++i) where_[static_cast<std::size_t>(heap_[i])] = i;
  }
  // Takes the root and sifts the last leaf down from its place; with one group left the two are
  // the same and nothing is placed. The heap must not be empty. The popped group's entry in
  // `where_` goes stale, so `raised` must not be called for it again.
  int pop() {
    const int top = heap_.front();
    const int last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) down(0, last);
    return top;
  }
  // The group's strength has grown.
  void raised(int group) { up(where_[static_cast<std::size_t>(group)], group); }

 private:
  // Positions are distinct, so two different groups never tie and the selection order is fully
  // determined. With strengths 3, 3 and 1 at positions 2, 1 and 0, the group at position 1 comes
  // first.
  bool first(int a, int b) const {
    const int c = cmp(strength_[static_cast<std::size_t>(a)], strength_[static_cast<std::size_t>(b)]);
    return c > 0 || (c == 0 && position_[static_cast<std::size_t>(a)] < position_[static_cast<std::size_t>(b)]);
  }
  void place(std::size_t i, int group) {
    heap_[i] = group;
    where_[static_cast<std::size_t>(group)] = i;
  }
  // Moves a hole towards the root instead of swapping: each parent that `group` precedes slides
  // down one level, and `group` is written once at the end. From index 4 the parents tried are 1
  // and then 0.
  void up(std::size_t i, int group) {
    for (std::size_t parent; i > 0 && first(group, heap_[parent = (i - 1) / 2]); i = parent) place(i, heap_[parent]);
    place(i, group);
  }
  void down(std::size_t i, int group) {
    for (std::size_t child; (child = 2 * i + 1) < heap_.size(); i = child) {
      // The child that comes first must move up, or it would end below its weaker sibling.
      if (child + 1 < heap_.size() && first(heap_[child + 1], heap_[child])) ++child;
      if (!first(heap_[child], group)) break;
      place(i, heap_[child]);
    }
    place(i, group);
  }
  const std::vector<Exact::t>& strength_;
  const std::vector<int>& position_;
  // Index of each group in `heap_`, kept in step by `place`; it lets `raised` find a group without
  // a search.
  std::vector<std::size_t> where_;
  std::vector<int> heap_;
};

// A group goes by the number of one of its vertices, which indexes all the arrays here; a merge
// keeps s and retires t. Take edges 0-1, 1-2 and 0-2 of weights 1, 2 and 3, in vertex order 0, 1,
// 2. Phase 0 selects 0, then 2 at strength 3, then 1 at 1 + 2 = 3, so the cut around 1 has value
// 3. Merging 1 into 2 leaves one link of 3 + 1 = 4, and phase 1's cut of 4 does not improve on 3.
Result compute(const Graph::t& graph, const Algorithm_run::Emit<Event_t>& emit) {
  const int n = graph.vertex_count();
  // `decltype(auto)` passes on the reference, or the proxy of a `vector<bool>`, so a call can be
  // assigned to.
  const auto at = [](auto& array, int i) -> decltype(auto) { return array[static_cast<std::size_t>(i)]; };
  std::vector<Link> links;
  std::vector<std::unordered_map<int, int>> neighbours(static_cast<std::size_t>(n));  // group → link, both ways
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    if (edge.from == edge.to) continue;
    // A parallel edge finds the existing link whichever way it runs, because a fresh link is
    // entered at both ends. The index is taken from the size before the link itself is appended.
    const auto [found, fresh] = at(neighbours, edge.from).try_emplace(edge.to, static_cast<int>(links.size()));
    if (fresh) {
      at(neighbours, edge.to).emplace(edge.from, found->second);
      links.emplace_back();
    }
    Link& link = at(links, found->second);
    link.weight += edge.weight;
    link.edges.push_back(e);
  }
  std::vector<int> rank(static_cast<std::size_t>(n));
  // Inverts the vertex order: an order of 2, 0, 1 gives vertex 2 rank 0, vertex 0 rank 1 and
  // vertex 1 rank 2.
  for (int i = 0; i < n; ++i) at(rank, graph.vertex_order()[static_cast<std::size_t>(i)]) = i;
  auto by_rank = [&](int a, int b) { return at(rank, a) < at(rank, b); };
  std::vector<std::vector<int>> members(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) at(members, v) = {v};
  std::vector<int> active(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) at(active, v) = v;

  std::optional<Result> best;
  std::vector<Exact::t> strength(static_cast<std::size_t>(n));
  std::vector<int> position(static_cast<std::size_t>(n));
  std::vector<char> selected(static_cast<std::size_t>(n));
  std::vector<bool> in_last(static_cast<std::size_t>(n), false);
  // Built after `strength` has its n entries, since `where_` takes its size from it.
  Selection selection(strength, position);
  // The pointers into `links` stay valid because that vector no longer grows once the edges have
  // been read.
  std::vector<std::pair<int, const Link*>> joined;
  for (int phase = 0; active.size() > 1; ++phase) {
    // Members are sorted by rank, so the front one is a group's earliest vertex, and disjoint
    // groups cannot tie. A merge can give the retained group an earlier front, so the order is
    // made anew in each phase.
    std::sort(active.begin(), active.end(), [&](int a, int b) { return by_rank(at(members, a).front(), at(members, b).front()); });
    std::vector<Group> groups;
    for (std::size_t i = 0; i < active.size(); ++i) {
      const int g = active[i];
      // The representative need not be the first member: a group named 2 may hold vertices 1 and 2
      // in that order.
      groups.push_back({g, at(members, g)});
      at(position, g) = static_cast<int>(i);
      at(strength, g) = 0;
      at(selected, g) = false;
    }
    emit(Event::Start_phase{phase, std::move(groups), active.front()});
    selection.reset(active);
    int s = -1, t = -1;
    for (std::size_t k = 0; k < active.size(); ++k) {
      const int chosen = selection.pop();
      emit(Event::Select_group{phase, chosen, at(strength, chosen)});
      at(selected, chosen) = true;
      // Shifting on each selection leaves the last two groups in s and t; the loop runs at least
      // twice, so both are set.
      s = t;
      t = chosen;
      if (k + 1 == active.size()) break;
      joined.clear();
      for (const auto& [g, link] : at(neighbours, chosen)) {
        if (!at(selected, g)) joined.emplace_back(g, &at(links, link));
      }
      // The map's iteration order is unspecified; sorting by position gives the strength events a
      // fixed order.
      std::sort(joined.begin(), joined.end(), [&](const auto& a, const auto& b) { return at(position, a.first) < at(position, b.first); });
      for (const auto& [g, link] : joined) {
        Exact::t before = at(strength, g);
        // The strength must grow before `raised` is called, as the heap compares through this
        // array.
        at(strength, g) += link->weight;
        selection.raised(g);
        emit(Event::Update_strength{phase, chosen, g, std::move(before), at(strength, g), link->edges});
      }
    }

    // The edges leaving the last group are those of its links, every other group being outside.
    std::vector<int> crossing;
    for (const auto& [g, link] : at(neighbours, t)) crossing.insert(crossing.end(), at(links, link).edges.begin(), at(links, link).edges.end());
    // The links come in the map's order, so their edges need sorting; each edge belongs to one
    // link, so none appears twice.
    std::sort(crossing.begin(), crossing.end());
    for (int v : at(members, t)) at(in_last, v) = true;
    // By the time t is selected, each other group has added its link to t, so t's strength is
    // already the total weight of the crossing edges.
    Cut::t cut = Cut::of_side(graph, in_last, at(strength, t), std::move(crossing));
    // Clearing just t's marks returns the array to all false for the next phase.
    for (int v : at(members, t)) at(in_last, v) = false;
    // The strict comparison keeps the earliest phase among equally light cuts.
    const bool improves = !best || cut.value < best->cut.value;
    if (improves) best = Result{cut, phase};
    emit(Event::Finish_phase{phase, std::move(cut), improves});

    std::vector<int> merged;
    // Both lists are in rank order and so is the result, which the next phase's sort by front
    // member depends on.
    std::merge(at(members, s).begin(), at(members, s).end(), at(members, t).begin(), at(members, t).end(), std::back_inserter(merged), by_rank);
    at(members, s) = merged;
    // Swapping with an empty vector releases the storage, which `clear` would keep.
    std::vector<int>().swap(at(members, t));
    auto& of_s = at(neighbours, s);
    // Changes the maps of s and g while walking that of t, which is left alone until the loop
    // ends. A neighbour unknown to s takes over t's link as it is; for a shared one, t's link is
    // folded into that of s, which g's map already names.
    for (const auto& [g, link] : at(neighbours, t)) {
      if (g == s) continue;
      auto& of_g = at(neighbours, g);
      of_g.erase(t);
      const auto [found, fresh] = of_s.try_emplace(g, link);
      if (fresh) {
        of_g.emplace(s, link);
        continue;
      }
      Link& kept = at(links, found->second);
      Link& gone = at(links, link);
      kept.weight += gone.weight;
      std::vector<int> edges;
      edges.reserve(kept.edges.size() + gone.edges.size());
      std::merge(kept.edges.begin(), kept.edges.end(), gone.edges.begin(), gone.edges.end(), std::back_inserter(edges));
      kept.edges = std::move(edges);
      // No map refers to this index any more, so its edges and weight can go; the slot stays,
      // since removing it would shift the other indices.
      gone = Link{};
    }
    // The last two groups need not be joined: in a path 1-0-2 started at 0, groups 1 and 2 come
    // last without a link. If there is one, its edges now lie inside s and can cross no later cut.
    if (const auto inside = of_s.find(t); inside != of_s.end()) {
      at(links, inside->second) = Link{};
      of_s.erase(inside);
    }
    std::unordered_map<int, int>().swap(at(neighbours, t));
    emit(Event::Merge{phase, s, t, std::move(merged)});
    active.erase(std::find(active.begin(), active.end(), t));
  }
  emit(Event::Stop{});
  // Holds a value because two or more vertices give at least one phase, and the first phase's cut
  // is always taken.
  return std::move(*best);
}

// `Handler` is the stream's writer or the document `to_json` builds, so both forms share one
// encoding. The self-loops are passed in because the events do not carry them.
template <class Handler>
void write_event(Handler& handler, const Graph::t& graph, const std::vector<int>& self_loops, const Event_t& event) {
  using Json::Sax::object;
  std::visit(Overloaded{
                 [&](const Event::Start_phase& e) {
                   auto groups = [&] {
                     Json::Sax::array(handler, e.groups, [&](const Group& g) {
                       object(handler, "groupId", graph.vertex_id(g.representative), "vertexIds",
                              [&] { Path::write_vertex_ids(handler, graph, g.members); });
                     });
                   };
                   object(handler, "kind", "start-phase", "phaseIndex", e.phase, "groups", groups, "startGroupId", graph.vertex_id(e.start_group),
                          "ignoredSelfLoopEdgeIds", [&] { Path::write_edge_ids(handler, graph, self_loops); });
                 },
                 [&](const Event::Select_group& e) {
                   object(handler, "kind", "select-group", "phaseIndex", e.phase, "groupId", graph.vertex_id(e.group), "strength",
                          Exact::value(handler, e.strength));
                 },
                 [&](const Event::Update_strength& e) {
                   object(handler, "kind", "update-strength", "phaseIndex", e.phase, "fromGroupId", graph.vertex_id(e.from_group), "groupId",
                          graph.vertex_id(e.group), "before", Exact::value(handler, e.before), "after", Exact::value(handler, e.after), "edgeIds",
                          [&] { Path::write_edge_ids(handler, graph, e.edges); });
                 },
                 [&](const Event::Finish_phase& e) {
                   object(handler, "kind", "finish-phase", "phaseIndex", e.phase, "cut", [&] { Cut::write(handler, graph, e.cut); },
                          "improvesBest", e.improves_best);
                 },
                 [&](const Event::Merge& e) {
                   object(handler, "kind", "merge", "phaseIndex", e.phase, "retainedGroupId", graph.vertex_id(e.retained), "removedGroupId",
                          graph.vertex_id(e.removed), "mergedVertexIds", [&] { Path::write_vertex_ids(handler, graph, e.members); });
                 },
                 [&](const Event::Stop&) { object(handler, "kind", "stop"); },
             },
             event);
}

Json::Value result_json(const Graph::t& graph, const Result& r, Json::Allocator& allocator) {
  return Json::Object(allocator).add("cut", Cut::to_json(graph, r.cut, allocator)).add("winningPhaseIndex", r.winning_phase).take();
}

Json::Value input_json(const Graph::t& graph, Json::Allocator& allocator) {
  return Algorithm_run::graph_only_input_json(allocator)(Algorithm_run::Graph_input<Algorithm_run::No_parameters>{&graph, {}});
}

// Each event's text without its identifiers and numbers, and with the comma after it: the least
// it can take.
constexpr std::string_view start_text =
    R"({"kind":"start-phase","phaseIndex":,"groups":[],"startGroupId":"","ignoredSelfLoopEdgeIds":[]},)";
constexpr std::string_view group_text = R"({"groupId":"","vertexIds":[]})";
constexpr std::string_view select_text = R"({"kind":"select-group","phaseIndex":,"groupId":"","strength":""},)";
// Written with `true`, the shorter of the two values, so that the total stays a lower bound.
constexpr std::string_view finish_text =
    R"({"kind":"finish-phase","phaseIndex":,"cut":{"firstVertexIds":[],"secondVertexIds":[],"edgeIds":[],"value":""},"improvesBest":true},)";
constexpr std::string_view merge_text = R"({"kind":"merge","phaseIndex":,"retainedGroupId":"","removedGroupId":"","mergedVertexIds":[]},)";
// The last event has no comma after it; the brackets of the whole array are counted here.
constexpr std::string_view stop_text = R"([{"kind":"stop"}])";

}  // namespace

std::string trace_refusal() { return std::string("Stoer-Wagner supports traces of at most ") + Algorithm_run::max_trace_text; }

// Adds in 128 bits, as the sum grows with the square of the vertices.
std::uint64_t least_trace_bytes(const Graph::t& graph) {
  using Wide = unsigned __int128;
  const auto n = static_cast<Wide>(graph.vertex_count());
  // Such a graph has no phases; leaving early also keeps the unsigned n - 1 below from wrapping at
  // 0.
  if (n < 2) return stop_text.size();
  Wide vertex_bytes = 0, loop_bytes = 0, edge_bytes = 0;
  // The 2 is for the quotes around an identifier; the commas between identifiers are left out,
  // which only lowers the bound.
  for (int v = 0; v < graph.vertex_count(); ++v) vertex_bytes += graph.vertex_id(v).size() + 2;
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Wide bytes = graph.edge_id(e).size() + 2;
    (graph.edge(e).from == graph.edge(e).to ? loop_bytes : edge_bytes) += bytes;
  }
  // n − 1 phases, each listing every vertex in its groups and in its cut; the phase of k groups
  // selects each of them once, k from n down to 2; the first lists every edge that is no loop
  // in its strength updates.
  const Wide per_phase = start_text.size() + 1 + 2 * vertex_bytes + loop_bytes + finish_text.size() + 2 + merge_text.size() + 1;
  // For n = 3 this is 3 * 4 / 2 - 1 = 5, the 3 groups of the first phase and the 2 of the second.
  // Each is both listed and selected, hence the two texts per count in the next line.
  const Wide selections = n * (n + 1) / 2 - 1;
  const Wide bytes = (n - 1) * per_phase + selections * (group_text.size() + select_text.size() + 2) + edge_bytes + stop_text.size();
  // Saturates, since a plain conversion would wrap and make a huge trace look small.
  return bytes > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(bytes);
}

Run run(const Graph::t& graph) {
  std::vector<int> self_loops = checked_self_loops(graph);
  std::vector<Event_t> trace;
  Result result = compute(graph, [&](Event_t&& event) { trace.push_back(std::move(event)); });
  return Run{Algorithm_run::make(algorithm, Algorithm_run::Graph_input<Algorithm_run::No_parameters>{&graph, {}}, std::move(result),
                                 std::move(trace)),
             std::move(self_loops)};
}

Algorithm_run::Streamed stream(const Graph::t& graph, Json::Allocator& allocator, std::uint64_t limit) {
  std::vector<int> self_loops = checked_self_loops(graph);
  // A least size equal to the limit still passes here.
  if (least_trace_bytes(graph) > limit) throw Invalid_argument(trace_refusal());
  return Algorithm_run::stream<Event_t>(
      algorithm, trace_refusal(), limit, [&graph](const Algorithm_run::Emit<Event_t>& emit) { return compute(graph, emit); },
      [&graph, self_loops = std::move(self_loops)](Json::Writer& writer, const Event_t& event) { write_event(writer, graph, self_loops, event); },
      [&](const Result& result) { return result_json(graph, result, allocator); }, [&]() { return input_json(graph, allocator); });
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  // The run holds just the graph's address, so the graph must still exist when this is called.
  const Graph::t& graph = *run.input.graph;
  return Algorithm_run::to_json(
      [&](const Algorithm_run::Graph_input<Algorithm_run::No_parameters>&) { return input_json(graph, allocator); },
      [&](const Result& r) { return result_json(graph, r, allocator); },
      [&](const Event_t& e) {
        return Json::build(allocator, [&](Json::Document& document) { write_event(document, graph, run.ignored_self_loops, e); });
      },
      run, allocator);
}

}  // namespace Vannic::Stoer_wagner
