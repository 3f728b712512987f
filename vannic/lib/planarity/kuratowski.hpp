#pragma once
// Kuratowski certificates of non-planarity: subdivisions of K5 or K3,3 in a graph. `isolate`
// builds one from a blocked Boyer-Myrvold state, `recognize` decides whether a set of edges is
// exactly such a subdivision, `verify` re-checks an obstruction against the graph.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "graph.hpp"
#include "planarity/boyer_myrvold.hpp"

namespace Vannic::Kuratowski {

enum class kind { K5, K33 };

// A path between two branch vertices: both ends included, interior vertices of degree 2;
// one edge fewer than vertices.
struct path {
  std::vector<int> vertices;
  std::vector<int> edges;
  bool operator==(const path&) const = default;
};

struct obstruction {
  Kuratowski::kind kind = kind::K5;
  // In the graph's vertex order.
  std::vector<int> branch_vertices;
  // In the order they were traced.
  std::vector<path> paths;
  // For K3,3: the side holding the first branch vertex, then the other side. Empty for K5.
  std::vector<int> first_part;
  std::vector<int> second_part;
  bool operator==(const obstruction&) const = default;
};

// The edge indices of all paths, ascending, without repeats.
std::vector<int> edges(const obstruction& o);

// The obstruction these edges form exactly, or nothing. `ends`, when given, holds every edge's
// (source, target) as the graph has them: on a large graph it is read where the graph's edges
// would miss the cache.
std::optional<obstruction> recognize(const Graph::t& graph, const std::vector<int>& edge_list,
                                     std::span<const std::pair<int, int>> ends = {});

bool verify(const Graph::t& graph, const obstruction& o);
// The same with `edges(o)` already made.
bool verify(const Graph::t& graph, const obstruction& o, const std::vector<int>& edge_list,
            std::span<const std::pair<int, int>> ends = {});

// An obstruction inside the blocked embedding state (v the vertex being processed, root the
// virtual root of the blocked bicomp). Appends "isolate-A".."isolate-E" through the state's sink.
obstruction isolate(const Boyer_myrvold::state& s, std::pair<int, int> blocked);

}  // namespace Vannic::Kuratowski
