#include "shortest_path/dijkstra.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>

#include "errors.hpp"
#include "huge_pages.hpp"

namespace Vannic::Dijkstra {

std::vector<int> ranks(const Graph::t& graph) {
  std::vector<int> rank(static_cast<std::size_t>(graph.vertex_count()));
  const auto& order = graph.vertex_order();
  for (std::size_t i = 0; i < order.size(); ++i) rank[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  return rank;
}

Values::Id Values::add(Exact::t&& value) {
  const Exact::Compact c = Exact::Compact::of(value);
  if (c.denominator != 0) return add(c.numerator, c.denominator);
  longs_.push_back(std::move(value));
  return add(static_cast<std::int64_t>(longs_.size() - 1), 0);
}

Values::Id Values::add(const Exact::t& value) {
  const Exact::Compact c = Exact::Compact::of(value);
  if (c.denominator != 0) return add(c.numerator, c.denominator);
  return add(Exact::t(value));
}

Exact::Compact Values::compact(Id id) const {
  const Word& w = words_[static_cast<std::size_t>(id)];
  if (w.denominator != 0) return {w.numerator, w.denominator, nullptr};
  return {0, 0, &longs_[static_cast<std::size_t>(w.numerator)]};
}

Values::Word Values::reduced(Id id) const {
  Word w = words_[static_cast<std::size_t>(id)];
  if (w.denominator > 1) {
    const std::int64_t divisor = std::gcd(w.numerator, w.denominator);
    w.numerator /= divisor;
    w.denominator /= divisor;
  }
  return w;
}

Exact::t Values::exact(Id id) const {
  const Word w = reduced(id);
  if (w.denominator == 0) return longs_[static_cast<std::size_t>(w.numerator)];
  Exact::t q;
  mpq_set_si(q.get_mpq_t(), w.numerator, static_cast<unsigned long>(w.denominator));
  return q;
}

std::string Values::text(Id id) const {
  const Word w = reduced(id);
  if (w.denominator == 0) return Exact::to_string(longs_[static_cast<std::size_t>(w.numerator)]);
  char buffer[48];
  char* end = std::to_chars(buffer, buffer + 24, w.numerator).ptr;
  if (w.denominator != 1) {
    *end++ = '/';
    end = std::to_chars(end, buffer + sizeof buffer, w.denominator).ptr;
  }
  return std::string(buffer, end);
}

const Exact::t& held(const Exact::Compact& c, Exact::t& scratch) {
  if (c.value != nullptr) return *c.value;
  mpq_set_si(scratch.get_mpq_t(), c.numerator, static_cast<unsigned long>(c.denominator));
  mpq_canonicalize(scratch.get_mpq_t());
  return scratch;
}

namespace {

// Negative, zero or positive as a < b, a = b, a > b, whichever way each is held.
int order(const Exact::Compact& a, const Exact::Compact& b) {
  if ((a.denominator != 0 && b.denominator != 0) || (a.value != nullptr && b.value != nullptr)) return compare(a, b);
  Exact::t left, right;
  return cmp(held(a, left), held(b, right));
}
int order(std::int64_t a, std::int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// The frontier: discovered, unsettled vertices, the smallest (key, rank) first. A heap of four
// children a node (half the levels of a binary one, and a node's children side by side in
// memory) whose entries carry their keys, so that comparisons stay within the heap, with each
// vertex's place in it kept so that its entry rises when its key falls (apart from the
// vertices' records: a sift moves many entries, and the places of all fit in the nearest
// caches). (key, rank) orders the vertices totally, so the order they leave in is the heap's
// shape's no matter.
template <class Key>
class Frontier {
 public:
  explicit Frontier(std::size_t n) : place_(n, -1) {}
  bool empty() const { return heap_.empty(); }
  int top() const { return heap_.front().vertex; }
  // Enters the vertex with this key, or raises it after its key fell. A key that points at its
  // value must keep it in place while the vertex waits.
  void set(int v, const Key& key, int rank) {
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
    Key key;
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
  static constexpr std::size_t arity = 4;
  void up(std::size_t i, const Entry& entry) {
    while (i > 0 && before(entry, heap_[(i - 1) / arity])) {
      put(i, heap_[(i - 1) / arity]);
      i = (i - 1) / arity;
    }
    put(i, entry);
  }
  void down(std::size_t i, const Entry& entry) {
    for (;;) {
      const std::size_t first = arity * i + 1;
      if (first >= heap_.size()) break;
      const std::size_t last = std::min(first + arity, heap_.size());
      std::size_t child = first;
      for (std::size_t c = first + 1; c < last; ++c) {
        if (before(heap_[c], heap_[child])) child = c;
      }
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

// Each outgoing entry's weight, in the order of the graph's outgoing lists: a run reads the
// weights of a vertex's edges side by side, as it reads the edges, not scattered by edge
// position.
template <class Weight>
std::vector<Weight> in_list_order(const Graph::t& graph, const std::vector<Weight>& by_edge) {
  std::vector<Weight> weights;
  Huge_pages::reserve(weights, graph.outgoing_entry_count());
  for (int v = 0; v < graph.vertex_count(); ++v) {
    for (const Graph::Adjacency& arc : graph.outgoing(v)) weights.push_back(by_edge[static_cast<std::size_t>(arc.edge)]);
  }
  return weights;
}

// Distances as integers over one common denominator, `scale`: each weight (and A* estimate)
// times the least common multiple of their denominators. Chosen only when no distance a run
// can reach, nor one plus an estimate, leaves a machine word, so that a relaxation adds and
// compares integers and nothing is checked for overflow.
struct Scaled {
  using Distance = std::int64_t;
  std::int64_t scale = 1;
  std::vector<std::int64_t> weights;    // per outgoing entry
  std::vector<std::int64_t> estimates;  // per vertex position; A* only

  static std::optional<Scaled> of(const Graph::t& graph, const Values* estimates) {
    const auto edges = static_cast<std::size_t>(graph.edge_count());
    std::vector<Exact::Compact> terms;
    terms.reserve(edges + (estimates ? static_cast<std::size_t>(graph.vertex_count()) : 0));
    for (int e = 0; e < graph.edge_count(); ++e) terms.push_back(Exact::Compact::of(graph.edge(e).weight));
    if (estimates) {
      for (int v = 0; v < graph.vertex_count(); ++v) terms.push_back(estimates->compact(v));
    }
    std::optional<Exact::Over_common_denominator> common = Exact::Over_common_denominator::of(terms);
    if (!common) return std::nullopt;
    Scaled s;
    s.scale = common->scale;
    std::vector<std::int64_t>& numerators = common->numerators;
    s.estimates.assign(numerators.begin() + static_cast<std::ptrdiff_t>(edges), numerators.end());
    numerators.resize(edges);
    s.weights = std::move(numerators);
    // The longest distance a run reaches is at most twice the sum of the weights (a shortest
    // distance uses an edge at most once; one more edge extends it), its key that plus the
    // largest estimate.
    std::int64_t total = 0, largest_estimate = 0, bound = 0;
    for (std::int64_t w : s.weights) {
      if (__builtin_add_overflow(total, w, &total)) return std::nullopt;
    }
    for (std::int64_t estimate : s.estimates) largest_estimate = std::max(largest_estimate, estimate);
    if (__builtin_mul_overflow(total, 2, &bound) || __builtin_add_overflow(bound, largest_estimate, &bound)) return std::nullopt;
    s.weights = in_list_order(graph, s.weights);
    return s;
  }

  std::int64_t weight(std::size_t entry) const { return weights[entry]; }
  Distance start(Values& values, Values::Id& id) const {
    id = values.add(0, scale);
    return 0;
  }
  Distance key(int v, Distance d) const { return estimates.empty() ? d : d + estimates[static_cast<std::size_t>(v)]; }
  // Keeps d + w when the far end has no distance yet or a longer one.
  bool relax(Distance d, std::int64_t w, bool discovered, Distance far, Values& values, Values::Id& id, Distance& distance) const {
    distance = d + w;
    if (discovered && distance >= far) return false;
    id = values.add(distance, scale);
    return true;
  }
};

// Distances of any length: in words while a sum fits, in limbs when it does not.
struct General {
  using Distance = Exact::Compact;  // points at its value in the run's values when that is long
  std::vector<Exact::Compact> weights;    // per outgoing entry
  std::vector<Exact::Compact> estimates;  // A* only
  std::vector<Exact::t> estimated;        // distance + estimate when that is long: A*'s keys
  Exact::t candidate, scratch, other;

  General(const Graph::t& graph, const Values* estimates) {
    for (int e = 0; e < graph.edge_count(); ++e) weights.push_back(Exact::Compact::of(graph.edge(e).weight));
    weights = in_list_order(graph, weights);
    if (estimates) {
      for (int v = 0; v < graph.vertex_count(); ++v) this->estimates.push_back(estimates->compact(v));
      estimated.resize(this->estimates.size());
    }
  }

  const Exact::Compact& weight(std::size_t entry) const { return weights[entry]; }
  Distance start(Values& values, Values::Id& id) {
    id = values.add(0, 1);
    return values.compact(id);
  }
  Distance key(int v, const Distance& d) {
    if (estimates.empty()) return d;
    const auto place = static_cast<std::size_t>(v);
    std::int64_t numerator = 0, denominator = 0;
    if (add(d, estimates[place], numerator, denominator)) return Exact::Compact{numerator, denominator, nullptr};
    mpq_add(estimated[place].get_mpq_t(), held(d, scratch).get_mpq_t(), held(estimates[place], other).get_mpq_t());
    return Exact::Compact::of(estimated[place]);
  }
  bool relax(const Distance& d, const Exact::Compact& w, bool discovered, const Distance& far, Values& values, Values::Id& id,
             Distance& distance) {
    std::int64_t numerator = 0, denominator = 0;
    if (add(d, w, numerator, denominator)) {
      if (discovered && order(Exact::Compact{numerator, denominator, nullptr}, far) >= 0) return false;
      id = values.add(numerator, denominator);
    } else {
      mpq_add(candidate.get_mpq_t(), held(d, scratch).get_mpq_t(), w.value->get_mpq_t());
      if (discovered && candidate >= held(far, scratch)) return false;
      id = values.add(std::move(candidate));
    }
    distance = values.compact(id);
    return true;
  }
};

template <class Arithmetic, class Emit_event>
Result searched(const Graph::t& graph, int start, std::optional<int> target, Arithmetic& arithmetic, bool keyed,
                const char* parent_invariant, Emit_event&& emit) {
  using Distance = typename Arithmetic::Distance;
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  auto values = std::make_shared<Values>();
  // Everything a relaxation reads and writes of its far end, side by side, so that one read
  // of memory serves it: its distance so far, whether it has one, its rank, its parent,
  // whether it is settled.
  struct Record {
    Distance distance{};
    Values::Id id = -1;
    int rank = 0;
    std::optional<Path::Parent> parent;
    bool finalized = false;
  };
  std::vector<Record> records;
  Huge_pages::reserve(records, n);
  records.resize(n);
  {
    const std::vector<int> rank = ranks(graph);
    for (std::size_t v = 0; v < n; ++v) records[v].rank = rank[v];
  }
  auto at = [](auto& table, int v) -> auto& { return table[static_cast<std::size_t>(v)]; };
  Frontier<Distance> frontier(n);
  std::vector<int> discovered;
  std::vector<int> finalized_order;
  bool found = false;

  auto improve = [&](int v, Values::Id id, const Distance& distance, std::optional<Path::Parent> parent) {
    Record& record = at(records, v);
    const Values::Id previous = record.id;
    record.id = id;
    record.distance = distance;
    record.parent = parent;
    if (previous < 0) discovered.push_back(v);
    frontier.set(v, keyed ? arithmetic.key(v, distance) : distance, record.rank);
    emit(*values, Event::Improve_distance{v, id, previous, parent});
  };

  Values::Id id = -1;
  const Distance zero = arithmetic.start(*values, id);
  improve(start, id, zero, std::nullopt);
  Distance distance{};
  const Graph::Adjacency* const entries = graph.outgoing(0).data();
  while (!frontier.empty() && !found) {
    const int u = frontier.pop();
    Record& settled = at(records, u);
    const Distance d = settled.distance;
    settled.finalized = true;
    finalized_order.push_back(u);
    emit(*values, Event::Finalize{u, settled.id, settled.parent});
    if (target && u == *target) {
      found = true;
      break;
    }
    const std::span<const Graph::Adjacency> arcs = graph.outgoing(u);
    // The far ends' records are scattered over memory: asked for all at once, their reads
    // overlap instead of waiting one after another.
    for (const Graph::Adjacency& arc : arcs) __builtin_prefetch(&at(records, arc.neighbour));
    for (const Graph::Adjacency& arc : arcs) {
      emit(*values, Event::Examine_edge{arc.edge, u, arc.neighbour});
      const Record& far = at(records, arc.neighbour);
      if (far.finalized) continue;
      const auto entry = static_cast<std::size_t>(&arc - entries);
      if (arithmetic.relax(d, arithmetic.weight(entry), far.id >= 0, far.distance, *values, id, distance)) {
        improve(arc.neighbour, id, distance, Path::Parent{u, arc.edge});
      }
    }
    // The next vertex's record and list, asked for while the frontier gives it up.
    if (!frontier.empty()) {
      const int next = frontier.top();
      __builtin_prefetch(&at(records, next));
      __builtin_prefetch(graph.outgoing(next).data());
    }
  }
  emit(*values, Event::Stop{found});

  Result result;
  for (int v : discovered) result.distances.push_back({v, at(records, v).id, at(records, v).finalized, at(records, v).parent});
  result.finalized = std::move(finalized_order);
  if (target) {
    result.found = found;
    if (found) {
      Path::Parents parents(n);
      for (std::size_t v = 0; v < n; ++v) parents[v] = records[v].parent;
      result.path = Path::walk(graph, start, *target, parents, parent_invariant);
    }
  }
  result.values = std::move(values);
  return result;
}

template <class Emit_event>
Result searched(const Graph::t& graph, int start, std::optional<int> target, const Values* estimates, const char* parent_invariant,
                Emit_event&& emit) {
  if (std::optional<Scaled> scaled = Scaled::of(graph, estimates)) {
    return searched(graph, start, target, *scaled, estimates != nullptr, parent_invariant, emit);
  }
  General general(graph, estimates);
  return searched(graph, start, target, general, estimates != nullptr, parent_invariant, emit);
}

template <class Handler>
void write_distance(Handler& handler, const Graph::t& graph, int vertex, std::string_view distance, bool finalized,
                    const std::optional<Path::Parent>& parent) {
  Json::Sax::object(handler, "vertexId", graph.vertex_id(vertex), "distance", distance, "finalized", finalized, "parentVertexId",
                    parent_vertex(graph, parent), "parentEdgeId", parent_edge(graph, parent));
}

Json::Value result_json(const Graph::t& graph, const Path::Search_parameters& parameters, const Result& r, Json::Allocator& allocator) {
  return Path::search_result_json(parameters, r.found, r.path, allocator, [&](Json::Object& o) {
    o.add("distances", Json::array_of(r.distances, allocator,
                                      [&](const Distance& d) {
                                        return Json::build(allocator, [&](Json::Document& document) {
                                          write_distance(document, graph, d.vertex, r.values->text(d.distance), d.finalized, d.parent);
                                        });
                                      }))
        .add("finalizedVertexIds", Path::vertex_ids_json(graph, r.finalized, allocator));
  });
}

// Dijkstra's event, to a handler.
template <class Handler>
void write_any_event(Handler& handler, const Graph::t& graph, const Values& values, const Event_t& event) {
  write_event(handler, graph, values, event, [&](Handler& h, int vertex, Values::Id distance, bool finalized, const std::optional<Path::Parent>& parent) {
    write_distance(h, graph, vertex, values.text(distance), finalized, parent);
  });
}

struct Checked {
  int start;
  std::optional<int> target;
};
Checked checked(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id) {
  for (int e = 0; e < graph.edge_count(); ++e) {
    if (sgn(graph.edge(e).weight) < 0) {
      throw Invalid_argument("Dijkstra requires nonnegative weights; negative edge: " + graph.edge_id(e));
    }
  }
  const int start = Path::resolve(graph, start_id, "Dijkstra", "start");
  return {start, Path::resolve_target(graph, target_id, "Dijkstra")};
}

}  // namespace

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id) {
  const Checked c = checked(graph, start_id, target_id);
  Search s = search(graph, c.start, c.target, nullptr, "Dijkstra parent invariant violated");
  return Algorithm_run::make("shortest-path.dijkstra",
                             Algorithm_run::Graph_input<Path::Search_parameters>{&graph, {start_id, target_id}},
                             std::move(s.result), std::move(s.trace));
}

Search search(const Graph::t& graph, int start, std::optional<int> target, const Values* estimates,
              const char* parent_invariant) {
  // Room for the longest trace at once: every vertex settled, every outgoing entry examined
  // and improving its far end, the start's distance and the stop. Only what is written is
  // touched, and the trace is not moved as it grows.
  std::vector<Event_t> trace;
  Huge_pages::reserve(trace, 2 * graph.outgoing_entry_count() + static_cast<std::size_t>(graph.vertex_count()) + 2);
  Result result = searched(graph, start, target, estimates, parent_invariant, [&](const Values&, Event_t&& event) { trace.push_back(std::move(event)); });
  return {std::move(result), std::move(trace)};
}

Result search(const Graph::t& graph, int start, std::optional<int> target, const Values* estimates, const char* parent_invariant,
              const Emit& emit) {
  return searched(graph, start, target, estimates, parent_invariant, emit);
}

std::string trace_refusal(const char* algorithm) { return std::string(algorithm) + " supports traces of at most " + Algorithm_run::max_trace_text; }

Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id,
                               Json::Allocator& allocator, std::uint64_t limit) {
  const Checked c = checked(graph, start_id, target_id);
  const Path::Search_parameters parameters{start_id, target_id};
  return Algorithm_run::stream<Made_event>(
      "shortest-path.dijkstra", trace_refusal("Dijkstra"), limit,
      [&graph, c](const Algorithm_run::Emit<Made_event>& emit) {
        return search(graph, c.start, c.target, nullptr, "Dijkstra parent invariant violated",
                      [&](const Values& values, Event_t&& event) { emit(Made_event{&values, std::move(event)}); });
      },
      [&graph](Json::Writer& writer, const Made_event& e) { write_any_event(writer, graph, *e.values, e.event); },
      [&](const Result& r) { return result_json(graph, parameters, r, allocator); },
      [&]() { return Path::search_input_json(allocator)(Algorithm_run::Graph_input<Path::Search_parameters>{&graph, parameters}); });
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  const Values& values = *run.result.values;
  return Algorithm_run::to_json(
      Path::search_input_json(allocator), [&](const Result& r) { return result_json(graph, run.input.parameters, r, allocator); },
      [&](const Event_t& e) { return Json::build(allocator, [&](Json::Document& document) { write_any_event(document, graph, values, e); }); },
      run, allocator);
}

}  // namespace Vannic::Dijkstra
