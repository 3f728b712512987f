/*
 * Numbers the chain's transitions as edges and has the augmented-set solver compute the expected
 * steps until the walk has marked them all. The edge list, its row offsets and the rule that looks
 * up an edge share one numbering, so they must be built together.
 */
#include "analysis/edge_cover.hpp"

#include <algorithm>

namespace Edge_cover {

Result::t<result, Augmented::failure> analyze(const Validated_chain::t& chain, bool ignore_self_loops) {
  const auto& p = Passage::transitions(chain);
  const int n = static_cast<int>(p.order());
  result out;
  // first_edge[v] is the number of edges leaving states before v; edge_targets lists their targets.
  std::vector<int> first_edge(static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> edge_targets;
  for (int i = 0; i < n; ++i) {
    for (const auto& e : p.nonzeros(static_cast<std::size_t>(i))) {
      const int j = static_cast<int>(e.column);
      // A skipped self-loop gets no number, so the rule later returns no mark when the walk takes
      // it.
      if (ignore_self_loops && i == j) continue;
      out.edges.push_back({i, j});
      edge_targets.push_back(j);
    }
    first_edge[static_cast<std::size_t>(i) + 1] = static_cast<int>(out.edges.size());
  }
  const Augmented::rule traversals{
      static_cast<int>(out.edges.size()), [](int) { return std::optional<int>(); },
      [&](int from, int to) -> std::optional<int> {
        const auto begin = edge_targets.begin() + first_edge[static_cast<std::size_t>(from)];
        const auto end = edge_targets.begin() + first_edge[static_cast<std::size_t>(from) + 1];
        // Binary search needs the row's targets ascending, the order `nonzeros` yields them; the
        // offset from the start of the whole list is the edge number.
        const auto at = std::lower_bound(begin, end, to);
        if (at == end || *at != to) return std::nullopt;
        return static_cast<int>(at - edge_targets.begin());
      }};
  std::vector<int> starts(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) starts[static_cast<std::size_t>(i)] = i;
  auto completed = Augmented::expected_completion(chain, traversals, starts, Passage::reason::Edge_cover_not_certain);
  if (!completed) return Result::error(completed.error());
  out.values = std::move(completed.value().values);
  out.pair_count = completed.value().pair_count;
  return out;
}

}  // namespace Edge_cover
