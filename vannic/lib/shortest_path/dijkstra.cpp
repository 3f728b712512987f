#include "shortest_path/dijkstra.hpp"

#include <charconv>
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

Values::Id Values::add(std::int64_t numerator, std::int64_t denominator) {
  words_.push_back({numerator, denominator});
  return static_cast<Id>(words_.size() - 1);
}

Values::Id Values::add(Exact::t&& value) {
  const Exact::Compact c = Exact::Compact::of(value);
  if (c.denominator != 0) return add(c.numerator, c.denominator);
  longs_.push_back(std::move(value));
  return add(static_cast<std::int64_t>(longs_.size() - 1), 0);
}

Exact::Compact Values::compact(Id id) const {
  const Word& w = words_[static_cast<std::size_t>(id)];
  if (w.denominator != 0) return {w.numerator, w.denominator, nullptr};
  return {0, 0, &longs_[static_cast<std::size_t>(w.numerator)]};
}

Exact::t Values::exact(Id id) const {
  const Word& w = words_[static_cast<std::size_t>(id)];
  if (w.denominator == 0) return longs_[static_cast<std::size_t>(w.numerator)];
  Exact::t q;
  mpq_set_si(q.get_mpq_t(), w.numerator, static_cast<unsigned long>(w.denominator));
  return q;
}

std::string Values::text(Id id) const {
  const Word& w = words_[static_cast<std::size_t>(id)];
  if (w.denominator == 0) return Exact::to_string(longs_[static_cast<std::size_t>(w.numerator)]);
  char buffer[48];
  char* end = std::to_chars(buffer, buffer + 24, w.numerator).ptr;
  if (w.denominator != 1) {
    *end++ = '/';
    end = std::to_chars(end, buffer + sizeof buffer, w.denominator).ptr;
  }
  return std::string(buffer, end);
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

// The exact value of a compact one, made in `scratch` when it is held in words only.
const Exact::t& held(const Exact::Compact& c, Exact::t& scratch) {
  if (c.value != nullptr) return *c.value;
  mpq_set_si(scratch.get_mpq_t(), c.numerator, static_cast<unsigned long>(c.denominator));
  return scratch;
}

// Negative, zero or positive as a < b, a = b, a > b, whichever way each is held.
int order(const Exact::Compact& a, const Exact::Compact& b) {
  if ((a.denominator != 0 && b.denominator != 0) || (a.value != nullptr && b.value != nullptr)) return compare(a, b);
  Exact::t left, right;
  return cmp(held(a, left), held(b, right));
}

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
    const int c = order(a.key, b.key);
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
  auto values = std::make_shared<Values>();
  // What an edge's relaxation reads of its far end, side by side: its distance so far (none
  // while undiscovered), in machine words where it fits, and whether it is settled. The
  // weights likewise, so that a relaxation mostly adds and compares words.
  struct Record {
    Exact::Compact distance;
    Values::Id id = -1;
    bool finalized = false;
  };
  std::vector<Record> records(n);
  std::vector<Exact::Compact> weights(static_cast<std::size_t>(graph.edge_count()));
  for (int e = 0; e < graph.edge_count(); ++e) weights[static_cast<std::size_t>(e)] = Exact::Compact::of(graph.edge(e).weight);
  // A*'s keys are distance + estimate: in words where they fit, else made in `estimated`.
  std::vector<Exact::Compact> estimate_words;
  std::vector<Exact::t> estimated(estimates ? n : 0);
  if (estimates) {
    for (const Exact::t& estimate : *estimates) estimate_words.push_back(Exact::Compact::of(estimate));
  }
  Path::Parents parents(n);
  Frontier frontier(n);
  std::vector<int> discovered;
  std::vector<int> finalized_order;
  bool found = false;
  std::vector<Event_t> trace;
  Exact::t candidate, scratch;

  auto at = [](auto& table, int v) -> auto& { return table[static_cast<std::size_t>(v)]; };
  auto key = [&](int v, const Exact::Compact& d) {
    std::int64_t numerator = 0, denominator = 0;
    if (add(d, at(estimate_words, v), numerator, denominator)) return Exact::Compact{numerator, denominator, nullptr};
    mpq_add(at(estimated, v).get_mpq_t(), held(d, scratch).get_mpq_t(), (*estimates)[static_cast<std::size_t>(v)].get_mpq_t());
    return Exact::Compact::of(at(estimated, v));
  };
  // Records the vertex's new distance, held in `values`.
  auto improve = [&](int v, Values::Id distance, std::optional<Path::Parent> parent) {
    Record& record = at(records, v);
    const Values::Id previous = record.id;
    record.id = distance;
    record.distance = values->compact(distance);
    at(parents, v) = parent;
    if (previous < 0) discovered.push_back(v);
    frontier.set(v, estimates ? key(v, record.distance) : record.distance, at(rank, v));
    trace.push_back(Event::Improve_distance{v, distance, previous, parent});
  };

  improve(start, values->add(0, 1), std::nullopt);
  while (!frontier.empty() && !found) {
    const int u = frontier.pop();
    Record& settled = at(records, u);
    const Exact::Compact d = settled.distance;
    settled.finalized = true;
    finalized_order.push_back(u);
    trace.push_back(Event::Finalize{u, settled.id, at(parents, u)});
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
        if (far.id >= 0 && order(Exact::Compact{numerator, denominator, nullptr}, far.distance) >= 0) continue;
        improve(w, values->add(numerator, denominator), Path::Parent{u, adjacency.edge});
      } else {
        mpq_add(candidate.get_mpq_t(), held(d, scratch).get_mpq_t(), weight.value->get_mpq_t());
        if (far.id >= 0 && candidate >= held(far.distance, scratch)) continue;
        improve(w, values->add(std::move(candidate)), Path::Parent{u, adjacency.edge});
      }
    }
  }
  trace.push_back(Event::Stop{found});

  Result result;
  for (int v : discovered) result.distances.push_back({v, at(records, v).id, at(records, v).finalized, at(parents, v)});
  result.finalized = std::move(finalized_order);
  if (target) {
    result.found = found;
    if (found) result.path = Path::walk(graph, start, *target, parents, parent_invariant);
  }
  result.values = std::move(values);
  return {std::move(result), std::move(trace)};
}

Json::Value distance_json(const Graph::t& graph, int vertex, std::string_view distance, bool finalized,
                          const std::optional<Path::Parent>& parent, Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("vertexId", graph.vertex_id(vertex))
      .add("distance", distance)
      .add("finalized", finalized)
      .add("parentVertexId", Path::parent_vertex_id(graph, parent))
      .add("parentEdgeId", Path::parent_edge_id(graph, parent))
      .take();
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  const Values& values = *run.result.values;
  auto encode_distance = [&](int vertex, Values::Id distance, bool finalized, const std::optional<Path::Parent>& parent) {
    return distance_json(graph, vertex, values.text(distance), finalized, parent, allocator);
  };
  auto encode_event = [&](const Event_t& event) { return Dijkstra::event_json(graph, values, event, encode_distance, allocator); };
  const auto& parameters = run.input.parameters;
  auto result_json = [&](const Result& r) {
    return Path::search_result_json(parameters, r.found, r.path, allocator, [&](Json::Object& o) {
      o.add("distances", Json::array_of(r.distances, allocator,
                                        [&](const Distance& d) { return encode_distance(d.vertex, d.distance, d.finalized, d.parent); }))
          .add("finalizedVertexIds", Path::vertex_ids_json(graph, r.finalized, allocator));
    });
  };
  return Algorithm_run::to_json(Path::search_input_json(allocator), result_json, encode_event, run, allocator);
}

}  // namespace Vannic::Dijkstra
