#pragma once
// The operations that are built, as a table from name to runner. Each family of operations
// lists its entries in its own file; an operation of the protocol that no family lists is
// refused as unsupported.

#include <span>
#include <string_view>
#include <variant>

#include "algorithm_run.hpp"
#include "graph.hpp"
#include "json.hpp"

namespace Vannic::Operation_table {

struct Request {
  const Json::Value& document;  // the whole request; arguments are read from its top level
  Json::Allocator& allocator;   // for the value the runner answers
  const Graph::t* graph;        // the request's graph; null for operations that read no graph

  const Graph::t& the_graph() const { return *graph; }
};

// An operation's value: a document, or a run whose trace was written while it ran. Every
// refusal comes before either exists.
using Answer = std::variant<Json::Value, Algorithm_run::Streamed>;

struct Entry {
  std::string_view name;
  // Graph operations have their "graph" read before anything else; tree and heap operations
  // read their own document instead.
  bool reads_graph;
  // Reads the operation's arguments, runs it and encodes the value.
  Answer (*run)(const Request& request);
};

// The families: properties, searches and shortest paths.
std::span<const Entry> core_operations();
// Connectivity, Euler paths, ordering, spanning trees, flows, cuts and matching.
std::span<const Entry> structure_operations();
// Search trees and heaps.
std::span<const Entry> tree_operations();
// Planarity, drawings and untangling.
std::span<const Entry> planarity_operations();

// The entry for this name, or null when the operation is not built (or no operation at all).
const Entry* find(std::string_view name);

}  // namespace Vannic::Operation_table
