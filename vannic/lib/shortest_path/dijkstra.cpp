#include "shortest_path/dijkstra.hpp"

#include <cstdint>
#include <numeric>

#include "errors.hpp"

namespace Vannic::Dijkstra {

std::vector<int> ranks(const Graph::t& graph) {
  std::vector<int> rank(static_cast<std::size_t>(graph.vertex_count()));
  const auto& order = graph.vertex_order();
  for (std::size_t i = 0; i < order.size(); ++i) rank[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  return rank;
}

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id) {
  for (int e = 0; e < graph.edge_count(); ++e) {
    if (sgn(graph.edge(e).weight) < 0) {
      throw Invalid_argument("Dijkstra requires nonnegative weights; negative edge: " + graph.edge_id(e));
    }
  }
  const int start = Path::resolve(graph, start_id, "Dijkstra", "start");
  const std::optional<int> target = Path::resolve_target(graph, target_id, "Dijkstra");
  Search s = search(graph, start, target, nullptr, "Dijkstra parent invariant violated");
  return Algorithm_run::make("shortest-path.dijkstra",
                             Algorithm_run::Graph_input<Path::Search_parameters>{&graph, {start_id, target_id}},
                             std::move(s.result), std::move(s.trace));
}

namespace {

// The frontier: discovered, unsettled vertices, the smallest (key, rank) first. A binary heap
// whose entries carry their keys in compact form, so that comparisons stay within the heap,
// with each vertex's place in it kept so that its entry rises when its key falls.
class Frontier {
 public:
  explicit Frontier(std::size_t n) : place_(n, -1) {}
  bool empty() const { return heap_.empty(); }
  // Enters the vertex with this key, or raises it after its key fell. The key must stay put
  // while the vertex waits.
  void set(int v, const Exact::Compact& key, int rank) {
    const Entry entry{key, rank, v};
    const int place = place_[static_cast<std::size_t>(v)];
    if (place >= 0) {
      up(static_cast<std::size_t>(place), entry);
    } else {
      heap_.push_back(entry);
      up(heap_.size() - 1, entry);
    }
  }
  int pop() {
    const int top = heap_.front().vertex;
    place_[static_cast<std::size_t>(top)] = -1;
    const Entry last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) down(0, last);
    return top;
  }

 private:
  struct Entry {
    Exact::Compact key;
    int rank;
    int vertex;
  };
  static bool before(const Entry& a, const Entry& b) {
    const int c = compare(a.key, b.key);
    return c != 0 ? c < 0 : a.rank < b.rank;
  }
  void put(std::size_t i, const Entry& entry) {
    heap_[i] = entry;
    place_[static_cast<std::size_t>(entry.vertex)] = static_cast<int>(i);
  }
  void up(std::size_t i, const Entry& entry) {
    while (i > 0 && before(entry, heap_[(i - 1) / 2])) {
      put(i, heap_[(i - 1) / 2]);
      i = (i - 1) / 2;
    }
    put(i, entry);
  }
  void down(std::size_t i, const Entry& entry) {
    for (;;) {
      std::size_t child = 2 * i + 1;
      if (child >= heap_.size()) break;
      if (child + 1 < heap_.size() && before(heap_[child + 1], heap_[child])) ++child;
      if (!before(heap_[child], entry)) break;
      put(i, heap_[child]);
      i = child;
    }
    put(i, entry);
  }
  std::vector<Entry> heap_;
  std::vector<int> place_;
};

// The reduced sum a + b in machine words, or false when a term or a step does not fit (the sum
// is then made in limbs).
bool add(const Exact::Compact& a, const Exact::Compact& b, std::int64_t& numerator, std::int64_t& denominator) {
  if (a.denominator == 0 || b.denominator == 0) return false;
  if (a.denominator == b.denominator) {
    if (__builtin_add_overflow(a.numerator, b.numerator, &numerator)) return false;
    denominator = a.denominator;
  } else {
    std::int64_t left = 0, right = 0;
    if (__builtin_mul_overflow(a.numerator, b.denominator, &left) || __builtin_mul_overflow(b.numerator, a.denominator, &right) ||
        __builtin_add_overflow(left, right, &numerator) || __builtin_mul_overflow(a.denominator, b.denominator, &denominator))
      return false;
  }
  if (denominator != 1) {
    const std::int64_t divisor = std::gcd(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
  }
  return true;
}

}  // namespace

Search search(const Graph::t& graph, int start, std::optional<int> target, const std::vector<Exact::t>* estimates,
              const char* parent_invariant) {
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  const std::vector<int> rank = ranks(graph);
  auto values = std::make_shared<std::deque<Exact::t>>();
  // What an edge's relaxation reads of its far end, side by side: its distance so far (null
  // value while undiscovered) in machine words where it fits, and whether it is settled. The
  // weights likewise, so that a relaxation mostly adds and compares words.
  struct Record {
    Exact::Compact distance;
    bool finalized = false;
  };
  std::vector<Record> records(n);
  std::vector<Exact::Compact> weights(static_cast<std::size_t>(graph.edge_count()));
  for (int e = 0; e < graph.edge_count(); ++e) weights[static_cast<std::size_t>(e)] = Exact::Compact::of(graph.edge(e).weight);
  std::vector<Exact::t> estimated(estimates ? n : 0);  // distance + estimate, A*'s keys
  Path::Parents parents(n);
  Frontier frontier(n);
  std::vector<int> discovered;
  std::vector<int> finalized_order;
  bool found = false;
  std::vector<Event_t> trace;

  auto at = [](auto& table, int v) -> auto& { return table[static_cast<std::size_t>(v)]; };
  // Records the vertex's new distance, held in `values`.
  auto improve = [&](int v, const Exact::Compact& d, std::optional<Path::Parent> parent) {
    Record& record = at(records, v);
    const Exact::t* previous = record.distance.value;
    record.distance = d;
    at(parents, v) = parent;
    if (estimates) {
      mpq_add(at(estimated, v).get_mpq_t(), d.value->get_mpq_t(), (*estimates)[static_cast<std::size_t>(v)].get_mpq_t());
    }
    if (previous == nullptr) discovered.push_back(v);
    frontier.set(v, estimates ? Exact::Compact::of(at(estimated, v)) : d, at(rank, v));
    trace.push_back(Event::Improve_distance{v, d.value, parent, previous});
  };

  values->emplace_back(0);
  improve(start, Exact::Compact::of(values->back()), std::nullopt);
  Exact::t candidate;
  while (!frontier.empty() && !found) {
    const int u = frontier.pop();
    Record& settled = at(records, u);
    const Exact::Compact d = settled.distance;
    settled.finalized = true;
    finalized_order.push_back(u);
    trace.push_back(Event::Finalize{u, d.value, at(parents, u)});
    if (target && u == *target) {
      found = true;
      break;
    }
    for (const Graph::Adjacency& adjacency : graph.outgoing(u)) {
      const int w = adjacency.neighbour;
      trace.push_back(Event::Examine_edge{adjacency.edge, u, w});
      const Record& far = at(records, w);
      if (far.finalized) continue;
      const Exact::Compact& weight = weights[static_cast<std::size_t>(adjacency.edge)];
      std::int64_t numerator = 0, denominator = 0;
      if (add(d, weight, numerator, denominator)) {
        bool shorter = far.distance.value == nullptr;
        if (!shorter && far.distance.denominator != 0) {
          shorter = compare(Exact::Compact{numerator, denominator, nullptr}, far.distance) < 0;
        } else if (!shorter) {
          mpq_set_si(candidate.get_mpq_t(), numerator, static_cast<unsigned long>(denominator));
          shorter = candidate < *far.distance.value;
        }
        if (!shorter) continue;
        values->emplace_back();
        mpq_set_si(values->back().get_mpq_t(), numerator, static_cast<unsigned long>(denominator));
        improve(w, Exact::Compact{numerator, denominator, &values->back()}, Path::Parent{u, adjacency.edge});
      } else {
        mpq_add(candidate.get_mpq_t(), d.value->get_mpq_t(), weight.value->get_mpq_t());
        if (far.distance.value != nullptr && candidate >= *far.distance.value) continue;
        values->push_back(std::move(candidate));
        improve(w, Exact::Compact::of(values->back()), Path::Parent{u, adjacency.edge});
      }
    }
  }
  trace.push_back(Event::Stop{found});

  Result result;
  for (int v : discovered) result.distances.push_back({v, at(records, v).distance.value, at(records, v).finalized, at(parents, v)});
  result.finalized = std::move(finalized_order);
  if (target) {
    result.found = found;
    if (found) result.path = Path::walk(graph, start, *target, parents, parent_invariant);
  }
  result.values = std::move(values);
  return {std::move(result), std::move(trace)};
}

Json::Value distance_json(const Graph::t& graph, int vertex, const Exact::t& distance, bool finalized,
                          const std::optional<Path::Parent>& parent, Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("vertexId", graph.vertex_id(vertex))
      .add("distance", Exact::to_string(distance))
      .add("finalized", finalized)
      .add("parentVertexId", Path::parent_vertex_id(graph, parent))
      .add("parentEdgeId", Path::parent_edge_id(graph, parent))
      .take();
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto encode_distance = [&](int vertex, const Exact::t& distance, bool finalized, const std::optional<Path::Parent>& parent) {
    return distance_json(graph, vertex, distance, finalized, parent, allocator);
  };
  auto encode_event = [&](const Event_t& event) { return Dijkstra::event_json(graph, event, encode_distance, allocator); };
  const auto& parameters = run.input.parameters;
  auto result_json = [&](const Result& r) {
    return Path::search_result_json(parameters, r.found, r.path, allocator, [&](Json::Object& o) {
      o.add("distances", Json::array_of(r.distances, allocator,
                                        [&](const Distance& d) { return encode_distance(d.vertex, *d.distance, d.finalized, d.parent); }))
          .add("finalizedVertexIds", Path::vertex_ids_json(graph, r.finalized, allocator));
    });
  };
  return Algorithm_run::to_json(Path::search_input_json(allocator), result_json, encode_event, run, allocator);
}

}  // namespace Vannic::Dijkstra
