#pragma once
// The graph argument: the chain the user drew, read leniently field by field. Edges resolve to
// a source node and an exact probability weight; the build makes the exact transition matrix
// and the raw graph, and from it the validated chain every analysis reads. Also the five graph
// operations that expose these steps.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chain/raw_graph.hpp"
#include "chain/validated_chain.hpp"
#include "compatibility/canonical_value.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/result.hpp"

namespace Graph_compat {

using arguments = std::vector<Canonical_value::t>;
using graph_mode = Raw_graph::mode;

struct built {
  Exact_matrix::t matrix;  // rows and columns in node order
  bool stochastic = false;
  Raw_graph::t raw;
};

struct resolved_edge {
  bool valid = false;
  Exact_rational::t weight;
};

Canonical_value::t invoke(const std::string& name, const arguments& args);

bool truthy(const Canonical_value::t& v);
// Equality of edge ends and node ids: by value for the scalar cases, never for rationals,
// arrays and objects.
bool strict_equal(const Canonical_value::t& a, const Canonical_value::t& b);
graph_mode mode_of_graph(const Canonical_value::t& graph);
resolved_edge resolve_edge(const Canonical_value::t& graph, const Canonical_value::t& edge);
// (every edge leaving the node resolved, the sum of their weights)
std::pair<bool, Exact_rational::t> outgoing(const Canonical_value::t& graph, const Canonical_value::t& node_id);
Result::t<built, Result::No_payload> build(const Canonical_value::t& graph);
Result::t<Validated_chain::t, Result::No_payload> validated_chain_of_graph(const Canonical_value::t& graph);
Canonical_value::t matrix_value(const Exact_matrix::t& m);
const Canonical_value::t& argument(const arguments& args, std::size_t position);

// Field reading: the first field of that name of an Object, Undefined otherwise; list fields
// are the items of an Array, or empty.
const Canonical_value::t& edge_field(const Canonical_value::t& v, std::string_view name);
const Canonical_value::t& node_id(const Canonical_value::t& node);
const std::vector<Canonical_value::t>& graph_nodes(const Canonical_value::t& graph);
const std::vector<Canonical_value::t>& graph_edges(const Canonical_value::t& graph);

}  // namespace Graph_compat
