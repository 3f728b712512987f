/*
 * Answers queries on a weighted graph and turns it into an exact transition matrix with its raw
 * graph. Queries go through resolver, which finds nodes and edges by id and hands back each weight
 * with a valid flag. Building has two entries, one for canonical values and one for the compact
 * argument, and both feed assemble, which fills the raw graph and the matrix side by side. A build
 * refuses a malformed graph as a whole, while the queries judge single edges or nodes. At the end,
 * invoke picks an operation by its name.
 */
#include "compatibility/graph_compat.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "compatibility/compat_dispatch.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/matrix_compat.hpp"
#include "compatibility/weight_compat.hpp"

namespace Graph_compat {

using Canonical_value::t;

namespace {

// One shared value lets edge_field return a reference even when the field is missing, so a missing
// field and one holding Undefined look the same to its callers.
const t& undefined() {
  static const t value = Canonical_value::Undefined{};
  return value;
}

const std::string* string_of(const t& v) {
  auto s = v.as<Canonical_value::String>();
  return s ? &s->value : nullptr;
}

// Edge resolution over one graph, with String ids looked up in tables instead of by scanning,
// which keeps large graphs linear. Non-String ids and ends fall back to the ordered scan.
class resolver {
 public:
  // try_emplace keeps the first index of a repeated id, as a front-to-back scan would: ids "a",
  // "b", "a" leave "a" at 0.
  explicit resolver(const t& graph) : nodes_(graph_nodes(graph)), edges_(graph_edges(graph)) {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      const t& id = node_id(nodes_[i]);
      if (const std::string* s = string_of(id)) first_node_.try_emplace(*s, i);
      else other_nodes_.push_back(i);
    }
  }

  // The first node whose id strictly equals `id`.
  std::optional<std::size_t> node_matching(const t& id) const {
    if (const std::string* s = string_of(id)) {
      auto it = first_node_.find(*s);
      // A string strictly equals only another string, so a miss in the table is final and
      // other_nodes_ need not be searched.
      if (it == first_node_.end()) return std::nullopt;
      return it->second;
    }
    for (std::size_t i : other_nodes_)
      if (strict_equal(node_id(nodes_[i]), id)) return i;
    return std::nullopt;
  }

  // The edges whose `from` strictly equals `id`, in list order.
  std::vector<std::size_t> edges_from(const t& id) const {
    index_edges();
    if (const std::string* s = string_of(id)) {
      auto it = edges_from_string_.find(*s);
      return it == edges_from_string_.end() ? std::vector<std::size_t>{} : it->second;
    }
    std::vector<std::size_t> out;
    for (std::size_t e : other_edges_)
      if (strict_equal(edge_field(edges_[e], "from"), id)) out.push_back(e);
    return out;
  }

  // A truthy "uniform" on the source node overrides the edge's own weight: with 4 edges leaving
  // the node, each resolves to 1/4. Otherwise the weight is parsed, and a missing or null one
  // reads as "0". Only the source end is looked up here; a caller that needs a real target must
  // check it itself.
  resolved_edge resolve(const t& edge) const {
    auto source = node_matching(edge_field(edge, "from"));
    if (!source) return {false, Exact_rational::zero()};
    const t& node = nodes_[*source];
    if (truthy(edge_field(node, "uniform"))) {
      std::size_t c = edges_from(node_id(node)).size();
      // The edge asked about may come from the caller and not be in the graph's list, so the count
      // can be zero and must not become a denominator.
      if (c == 0) return {false, Exact_rational::zero()};
      return {true, Exact_rational::make_exn(1, static_cast<unsigned long>(c))};
    }
    const t& weight = edge_field(edge, "weight");
    bool unset = weight.is<Canonical_value::Undefined>() || weight.is<Canonical_value::Null>();
    auto [ok, q] = Weight_compat::parse_weight_rational(unset ? Canonical_value::string("0") : weight);
    return {ok, std::move(q)};
  }

  // The sum runs on past an edge that fails, so it means something only when the flag is true. An
  // id with no edges gives true and 0.
  std::pair<bool, Exact_rational::t> outgoing(const t& id) const {
    bool valid = true;
    mpq_class sum;
    for (std::size_t e : edges_from(id)) {
      resolved_edge r = resolve(edges_[e]);
      valid = valid && r.valid;
      sum += r.weight.gmp();
    }
    // GMP sums of canonical fractions stay canonical, and the sum starts at 0/1, so no further
    // reduction is needed.
    return {valid, Exact_rational::t::of_canonical(std::move(sum))};
  }

 private:
  // The edges by source, made when first asked for: only uniform nodes and outgoing sums need them.
  void index_edges() const {
    // Const lookups fill these tables on first use without a lock, so a resolver should stay
    // within one thread.
    if (edges_indexed_) return;
    edges_indexed_ = true;
    for (std::size_t e = 0; e < edges_.size(); ++e) {
      const t& from = edge_field(edges_[e], "from");
      if (const std::string* s = string_of(from)) edges_from_string_[*s].push_back(e);
      else other_edges_.push_back(e);
    }
  }

  // Both refer to lists inside the graph, or to the shared empty list, so the graph must outlive
  // the resolver and keep its lists unchanged.
  const std::vector<t>& nodes_;
  const std::vector<t>& edges_;
  std::unordered_map<std::string, std::size_t> first_node_;
  // Indices are in ascending order, which makes the scan in node_matching return the first match.
  std::vector<std::size_t> other_nodes_;
  mutable bool edges_indexed_ = false;
  mutable std::unordered_map<std::string, std::vector<std::size_t>> edges_from_string_;
  mutable std::vector<std::size_t> other_edges_;
};

// Placeholder for a node without a usable id; build returns an error before any record holding it
// is used.
const State_id::t& invalid_id() {
  static const State_id::t id = State_id::of_string_exn("__invalid__");
  return id;
}

}  // namespace

const t& argument(const arguments& args, std::size_t position) { return Compat_dispatch::argument(args, position); }

const t& edge_field(const t& v, std::string_view name) {
  const t* field = Canonical_value::object_field(name, v);
  return field ? *field : undefined();
}

const t& node_id(const t& node) { return edge_field(node, "id"); }

namespace {

// Anything but an array, including a missing field, reads as an empty list and not as an error.
const std::vector<t>& list_field(const t& graph, std::string_view name) {
  static const std::vector<t> empty;
  auto items = edge_field(graph, name).as<Canonical_value::Array>();
  return items ? items->items : empty;
}

}  // namespace

const std::vector<t>& graph_nodes(const t& graph) { return list_field(graph, "nodes"); }
const std::vector<t>& graph_edges(const t& graph) { return list_field(graph, "edges"); }

// Follows JavaScript truthiness: null, undefined, false, empty text, NaN, either zero and a zero
// bigint are false. Objects and arrays are true even when empty.
bool truthy(const t& v) {
  using namespace Canonical_value;
  if (v.is<Null>() || v.is<Undefined>()) return false;
  if (auto b = v.as<Boolean>()) return b->value;
  if (auto s = v.as<String>()) return !s->value.empty();
  if (auto n = v.as<Number>()) {
    const number& x = n->value;
    if (x.kind == number::NaN || x.kind == number::Negative_zero) return false;
    // NaN and negative zero are already gone, so any other kind that is not Finite counts as true
    // without its finite part being read.
    return x.kind != number::Finite || x.finite != 0;
  }
  if (auto z = v.as<Bigint>()) return sgn(z->value) != 0;
  return true;
}

// Like JavaScript's === for primitive values: kinds never convert, so the number 1 and the text
// "1" differ. Two arrays or two objects come out unequal here, even when both arguments are the
// same value.
bool strict_equal(const t& a, const t& b) {
  using namespace Canonical_value;
  if (a.is<Null>() && b.is<Null>()) return true;
  if (a.is<Undefined>() && b.is<Undefined>()) return true;
  if (auto x = a.as<Boolean>(), y = b.as<Boolean>(); x && y) return x->value == y->value;
  if (auto x = a.as<String>(), y = b.as<String>(); x && y) return x->value == y->value;
  if (auto x = a.as<Bigint>(), y = b.as<Bigint>(); x && y) return x->value == y->value;
  if (auto x = a.as<Number>(), y = b.as<Number>(); x && y) {
    // Has to precede the text comparison, which could otherwise find a NaN equal to itself.
    if (x->value.kind == number::NaN || y->value.kind == number::NaN) return false;
    if (number_text(x->value) == number_text(y->value)) return true;
    auto zero = [](const number& n) { return n.kind == number::Finite && n.finite == 0; };
    // Zero and negative zero are equal whatever texts they have.
    return (x->value.kind == number::Negative_zero && zero(y->value)) ||
           (y->value.kind == number::Negative_zero && zero(x->value));
  }
  return false;
}

// A missing or non-text mode becomes other(""), the same as an empty mode text. Names are matched
// exactly, case included.
graph_mode mode_of_graph(const t& graph) {
  const std::string* s = string_of(edge_field(graph, "mode"));
  if (!s) return graph_mode::other("");
  if (*s == "directed") return graph_mode::directed();
  if (*s == "undirected") return graph_mode::undirected();
  return graph_mode::other(*s);
}

// Indexes the nodes afresh on each call; a loop over many edges should keep one resolver, as
// zero_edge_groups does.
resolved_edge resolve_edge(const t& graph, const t& edge) { return resolver(graph).resolve(edge); }

std::pair<bool, Exact_rational::t> outgoing(const t& graph, const t& id) { return resolver(graph).outgoing(id); }

namespace {

// One edge of a graph being built: its ends' node positions, its weight text and probability
// (both valid until the next edge is asked for), and, from a reader that numbers the distinct
// weight texts, that number, the same for every edge of the same text.
struct edge_parts {
  std::optional<std::string_view> id;
  std::size_t from, to;
  std::string_view weight_text;
  const Exact_rational::t* weight;
  // assemble uses this number as a vector index, so numbers should be small and dense.
  std::optional<std::size_t> weight_key;
};

// The chain of the nodes and of the edges `edge(k)` gives, k < `edges`, each joining the raw graph
// and the matrix at once by its ends' positions; a graph with an edge that does not resolve
// (nothing) is refused as a whole. Edges of a numbered weight find their value among the
// matrix's by that number.
template <class Edge>
Result::t<built, Result::No_payload> assemble(std::vector<Raw_graph::node> nodes, graph_mode mode, std::size_t edges,
                                              const Edge& edge) {
  // Takes the node count before the list is moved into the raw graph's builder.
  Exact_matrix::t::builder matrix(nodes.size());
  matrix.reserve(edges);
  Raw_graph::builder raw(std::move(nodes), std::move(mode), edges);
  // Marks a weight number not met yet, so no real matrix value number may equal it.
  constexpr auto unset = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> value_of_key;
  for (std::size_t k = 0; k < edges; ++k) {
    std::optional<edge_parts> e = edge(k);
    // The half-filled builders are dropped here, so no partial chain gets out.
    if (!e) return Result::error();
    std::uint32_t value;
    if (e->weight_key) {
      const std::size_t key = *e->weight_key;
      raw.add(e->id, e->from, e->to, key, e->weight_text, *e->weight);
      // For weight numbers 0, 2, 0 the table grows to 1 and then 3 slots, slot 1 stays unset, and
      // the third edge reuses slot 0 without another call to matrix.value.
      if (key >= value_of_key.size()) value_of_key.resize(key + 1, unset);
      if (value_of_key[key] == unset) value_of_key[key] = matrix.value(*e->weight);
      value = value_of_key[key];
    } else {
      raw.add(e->id, e->from, e->to, e->weight_text, *e->weight);
      value = matrix.value(*e->weight);
    }
    matrix.add(e->from, e->to, value);
  }
  Exact_matrix::t built_matrix = std::move(matrix).finish();
  // A failed check is recorded, not returned as an error, so callers can still show the matrix. It
  // must run before the matrix is moved into the result.
  bool stochastic = Exact_matrix::validate_stochastic(built_matrix).ok();
  return built{std::move(built_matrix), stochastic, std::move(raw).finish()};
}

// The same chain from a graph read straight off the request line: its weights are read once
// each, however many edges share them.
Result::t<built, Result::No_payload> build_argument(const Graph_argument::data& g) {
  using field = Graph_argument::node_field;
  // The flag covers empty ids as well as repeated ones, the same cases build rejects for a
  // canonical graph.
  if (!g.node_ids_unique) return Result::error();
  const bool named = std::find(g.node_layout.begin(), g.node_layout.end(), field::name) != g.node_layout.end();
  const bool with_ids = std::find(g.edge_layout.begin(), g.edge_layout.end(), Graph_argument::edge_field::id) !=
                        g.edge_layout.end();
  std::vector<Raw_graph::node> nodes;
  nodes.reserve(g.node_count());
  for (std::size_t i = 0; i < g.node_count(); ++i) {
    // The compact form has no "uniform" field, so each edge's probability comes from its own
    // weight text.
    nodes.push_back({State_id::of_string_exn(std::string(g.node_ids[i])),
                     named ? std::optional<std::string>(g.node_names[i]) : std::nullopt, false});
  }
  // Sized once and never resized, because the edge parts carry pointers into it. Entries are
  // filled on first use, so a bad weight text that no edge refers to does not refuse the graph.
  std::vector<std::optional<resolved_edge>> weights(g.weights.size());
  graph_mode mode = graph_mode::other("");
  if (std::find(g.members.begin(), g.members.end(), Graph_argument::member::mode) != g.members.end()) {
    mode = g.mode == "directed" ? graph_mode::directed() : g.mode == "undirected" ? graph_mode::undirected()
                                                                                  : graph_mode::other(g.mode);
  }
  return assemble(std::move(nodes), std::move(mode), g.edge_count, [&](std::size_t k) -> std::optional<edge_parts> {
    // An end at or past the node count stands for a text no node has; with 3 nodes, end 3 refuses
    // the graph.
    if (g.from[k] >= g.node_count() || g.to[k] >= g.node_count()) return std::nullopt;
    std::optional<resolved_edge>& w = weights[g.weight[k]];
    if (!w) {
      auto [ok, q] = Weight_compat::parse_weight_rational(Canonical_value::string(g.weights[g.weight[k]]));
      w = resolved_edge{ok, std::move(q)};
    }
    if (!w->valid) return std::nullopt;
    // The weight's position among the distinct texts doubles as its number, which gives edges of
    // equal text the same number, as assemble requires.
    return edge_parts{with_ids ? std::optional(g.edge_ids[k]) : std::nullopt, g.from[k], g.to[k], g.weights[g.weight[k]],
                      &w->weight, g.weight[k]};
  });
}

}  // namespace

// Succeeds only if each node is an object with a nonempty, unique string id, and each edge is an
// object with a usable weight whose ends name nodes. Rows that do not sum to one still succeed,
// with stochastic set to false.
Result::t<built, Result::No_payload> build(const t& graph) {
  if (const auto* argument = graph.as<Graph_argument>()) return build_argument(argument->graph());
  const std::vector<t>& nodes = graph_nodes(graph);
  const std::vector<t>& edges = graph_edges(graph);
  std::size_t n = nodes.size();
  std::unordered_map<std::string, std::size_t> position;
  bool nodes_ok = true;
  std::vector<Raw_graph::node> node_records;
  node_records.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const t& node = nodes[i];
    const std::string* id = node.is<Canonical_value::Object>() ? string_of(node_id(node)) : nullptr;
    // The insertion comes last, so only usable ids enter the table. With ids "a", "b", "a" the
    // third insertion fails and the graph is refused.
    if (id && !id->empty() && position.try_emplace(*id, i).second) {
      const std::string* name = string_of(edge_field(node, "name"));
      node_records.push_back({State_id::of_string_exn(*id), name ? std::optional(*name) : std::nullopt,
                              truthy(edge_field(node, "uniform"))});
    } else {
      nodes_ok = false;
      node_records.push_back({invalid_id(), std::nullopt, false});
    }
  }
  if (!nodes_ok) return Result::error();
  for (const t& edge : edges)
    if (!edge.is<Canonical_value::Object>()) return Result::error();

  resolver resolve(graph);
  // Adds what resolver does not demand: the target must exist too, and both ends must be strings.
  auto locate = [&](const t& end) -> std::optional<std::size_t> {
    const std::string* s = string_of(end);
    if (!s) return std::nullopt;
    auto it = position.find(*s);
    if (it == position.end()) return std::nullopt;
    return it->second;
  };
  // The current edge's weight text and probability, which its parts point at.
  std::string weight_text;
  Exact_rational::t weight_value;
  return assemble(std::move(node_records), mode_of_graph(graph), edges.size(),
                  [&](std::size_t k) -> std::optional<edge_parts> {
                    const t& edge = edges[k];
                    auto source = locate(edge_field(edge, "from"));
                    auto target = locate(edge_field(edge, "to"));
                    resolved_edge r = resolve.resolve(edge);
                    if (!source || !target || !r.valid) return std::nullopt;
                    const std::string* id = string_of(edge_field(edge, "id"));
                    const t* weight = Canonical_value::object_field("weight", edge);
                    // This is the edge's own text, even where a uniform source sets the
                    // probability: an edge without a weight can keep "0" beside a probability of
                    // 1/2. Only a missing field defaults here; a present null goes through
                    // value_string.
                    weight_text = weight ? Weight_compat::value_string(*weight) : "0";
                    weight_value = std::move(r.weight);
                    return edge_parts{id ? std::optional<std::string_view>(*id) : std::nullopt, *source, *target,
                                      weight_text, &weight_value, std::nullopt};
                  });
}

Result::t<Validated_chain::t, Result::No_payload> validated_chain_of_graph(const t& graph) {
  auto b = build(graph);
  // A graph that builds but is not stochastic is refused here, unlike in build_transition.
  if (!b || !b.value().stochastic) return Result::error();
  // The build has checked all that the chain's creation would: unique ids, edges between
  // them with weights from 0 to 1 (the weight reader refuses others), rows summing to one.
  return Validated_chain::of_checked(std::move(b.value().raw), std::move(b.value().matrix));
}

t matrix_value(const Exact_matrix::t& m) { return Matrix_compat::matrix_value(m); }

namespace {

// A graph that builds with a row summing to 1/2 gives ok false together with its matrix; a graph
// that build refuses gives ok false and an empty array.
t build_transition(const t& graph) {
  auto b = build(graph);
  Canonical_value::Object o;
  o.fields.emplace_back("ok", Canonical_value::Boolean{b.ok() && b.value().stochastic});
  o.fields.emplace_back("matrix", b ? matrix_value(b.value().matrix) : t(Canonical_value::Array{}));
  return o;
}

// The edge is resolved against the graph but need not be one of its listed edges.
t effective(const t& graph, const t& edge) {
  resolved_edge r = resolve_edge(graph, edge);
  if (!r.valid) Compat_error::raise_type("Edge must have a valid probability weight and source node.");
  return Canonical_value::rational(r.weight);
}

t outgoing_sum(const t& graph, const t& id) {
  auto [valid, sum] = outgoing(graph, id);
  if (!valid) Compat_error::raise_type("Outgoing edges must have valid probability weights and source nodes.");
  return Canonical_value::rational(sum);
}

// Arithmetic is exact, so there is no tolerance: weights 1/2 and 1/3 sum to 5/6 and the node is
// listed. A node with no outgoing edges sums to 0 and is listed as well.
t invalid_nodes(const t& graph) {
  resolver r(graph);
  Canonical_value::Array out;
  for (const t& node : graph_nodes(graph)) {
    auto [valid, sum] = r.outgoing(node_id(node));
    if (!valid || !Exact_rational::is_one(sum)) out.items.push_back(node);
  }
  return out;
}

t zero_edge_groups(const t& graph) {
  resolver r(graph);
  const std::vector<t>& edges = graph_edges(graph);
  auto is_zero = [&](const t& edge) {
    resolved_edge e = r.resolve(edge);
    // The valid flag matters because resolve also gives weight zero for an edge whose source is
    // not found.
    return e.valid && Exact_rational::is_zero(e.weight);
  };
  auto group = [](std::vector<t> ids) {
    Canonical_value::Object o;
    o.fields.emplace_back("edgeIds", Canonical_value::Array{std::move(ids)});
    return t(std::move(o));
  };
  Canonical_value::Array out;
  // Any mode other than "undirected", a missing one included, treats each zero edge as a group of
  // its own.
  if (mode_of_graph(graph).which != graph_mode::kind::undirected) {
    for (const t& edge : edges)
      if (is_zero(edge)) out.items.push_back(group({edge_field(edge, "id")}));
    return out;
  }
  // A list scanned with strict_equal, since ids may be values other than strings.
  std::vector<t> handled;
  auto is_handled = [&](const t& id) {
    for (const t& h : handled)
      if (strict_equal(h, id)) return true;
    return false;
  };
  auto mark = [&](const t& id) {
    if (!is_handled(id)) handled.push_back(id);
  };
  for (const t& edge : edges) {
    const t& d = edge_field(edge, "id");
    // Marks go by id, so once one edge is handled, others with the same id are skipped; edges
    // lacking an id all share Undefined.
    if (!is_zero(edge) || is_handled(d)) continue;
    const t& from = edge_field(edge, "from");
    const t& to = edge_field(edge, "to");
    // A loop is its own reverse. Without this branch, a second loop on the same node with another
    // id would be paired with it.
    if (strict_equal(from, to)) {
      mark(d);
      out.items.push_back(group({d}));
      continue;
    }
    const t* reverse = nullptr;
    // Takes the first edge in list order that runs the opposite way under a different id; later
    // candidates are not considered, even if that one is not zero.
    for (const t& candidate : edges) {
      if (!strict_equal(edge_field(candidate, "id"), d) && strict_equal(edge_field(candidate, "from"), to) &&
          strict_equal(edge_field(candidate, "to"), from)) {
        reverse = &candidate;
        break;
      }
    }
    if (!reverse) {
      mark(d);
      out.items.push_back(group({d}));
      continue;
    }
    const t& reverse_id = edge_field(*reverse, "id");
    mark(d);
    mark(reverse_id);
    // Both ids are marked either way, but the pair is reported only when both directions are zero.
    // If e1 from a to b and e2 from b to a are zero, one group {e1, e2} results and e2 is skipped
    // later; if e2 weighs 1/2, nothing is reported.
    if (is_zero(*reverse)) out.items.push_back(group({d, reverse_id}));
  }
  return out;
}

}  // namespace

// Argument 0 is the graph for each operation. Argument 1 is read only where needed: an edge for
// the effective weight, a node id for the outgoing sum.
t invoke(const std::string& name, const arguments& args) {
  const t& graph = argument(args, 0);
  if (name == "MarkovChainAnalysis.buildTransitionMatrix") return build_transition(graph);
  if (name == "MarkovChainAnalysis.effectiveEdgeWeightRational") return effective(graph, argument(args, 1));
  if (name == "MarkovChainAnalysis.invalidProbabilityNodes") return invalid_nodes(graph);
  if (name == "MarkovChainAnalysis.outgoingProbabilitySum") return outgoing_sum(graph, argument(args, 1));
  if (name == "MarkovChainAnalysis.zeroProbabilityEdgeGroups") return zero_edge_groups(graph);
  Compat_error::raise_range("Unknown Stage-2 graph operation: " + name);
}

}  // namespace Graph_compat
