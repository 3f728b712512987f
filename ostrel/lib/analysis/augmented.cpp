#include "analysis/augmented.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "analysis/expected_absorption.hpp"

namespace Augmented {

namespace {

// Seen-sets as sorted item lists, each stored once. Lists rather than bit sets over all items:
// the sets a search can reach within its limits are small, while the items may be every
// transition of a dense chain.
class seen_sets {
 public:
  explicit seen_sets(int item_count) : item_count_(static_cast<std::uint64_t>(item_count)) {}

  std::uint32_t empty() { return intern({}, 0); }

  // The set plus one item.
  std::uint32_t with(std::uint32_t set, int item) {
    const std::vector<int>& base = items_[set];
    auto at = std::lower_bound(base.begin(), base.end(), item);
    if (at != base.end() && *at == item) return set;
    const std::uint64_t key = set * item_count_ + static_cast<std::uint64_t>(item);
    if (auto found = grown_.find(key); found != grown_.end()) return found->second;
    std::vector<int> larger;
    larger.reserve(base.size() + 1);
    larger.insert(larger.end(), base.begin(), at);
    larger.push_back(item);
    larger.insert(larger.end(), at, base.end());
    const std::uint32_t id = intern(std::move(larger), hash_[set] + mix(item));
    grown_.emplace(key, id);
    return id;
  }

  bool complete(std::uint32_t set) const { return items_[set].size() == item_count_; }

 private:
  static std::uint64_t mix(int item) {
    std::uint64_t z = static_cast<std::uint64_t>(item) + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  std::uint32_t intern(std::vector<int> items, std::uint64_t hash) {
    auto [from, to] = by_hash_.equal_range(hash);
    for (auto it = from; it != to; ++it) {
      if (items_[it->second] == items) return it->second;
    }
    const auto id = static_cast<std::uint32_t>(items_.size());
    items_.push_back(std::move(items));
    hash_.push_back(hash);
    by_hash_.emplace(hash, id);
    return id;
  }

  std::uint64_t item_count_;
  std::vector<std::vector<int>> items_;
  std::vector<std::uint64_t> hash_;  // the sum of the items' mixes, so a grown set's hash is one addition
  std::unordered_multimap<std::uint64_t, std::uint32_t> by_hash_;
  std::unordered_map<std::uint64_t, std::uint32_t> grown_;
};

}  // namespace

Result::t<completion, failure> expected_completion(const Validated_chain::t& chain, const rule& collect,
                                                   const std::vector<int>& starts, Passage::reason not_certain) {
  std::vector<int> distinct(starts);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  if (distinct.size() > max_states) return Result::error(failure::State_limit);

  seen_sets sets(collect.item_count);
  std::vector<int> state_of;
  std::vector<std::uint32_t> set_of;
  std::unordered_map<std::uint64_t, std::uint32_t> pair_index;
  bool over_limit = false;
  // The index of the pair, added when new; nothing once the pair limit is passed.
  auto pair = [&](int v, std::uint32_t set) -> std::uint32_t {
    const std::uint64_t key = (static_cast<std::uint64_t>(set) << 32) | static_cast<std::uint32_t>(v);
    if (auto found = pair_index.find(key); found != pair_index.end()) return found->second;
    if (state_of.size() == max_states) {
      over_limit = true;
      return 0;
    }
    const auto id = static_cast<std::uint32_t>(state_of.size());
    state_of.push_back(v);
    set_of.push_back(set);
    pair_index.emplace(key, id);
    return id;
  };

  const std::uint32_t nothing_seen = sets.empty();
  std::vector<std::uint32_t> start_pair;
  for (int s : starts) {
    const std::optional<int> item = collect.at_start(s);
    start_pair.push_back(pair(s, item ? sets.with(nothing_seen, *item) : nothing_seen));
  }

  // Breadth first: the queue is the pair order, so each pair's moves are appended in order.
  const auto& p = Passage::transitions(chain);
  std::unordered_map<int, Expected_absorption::integer_row> rows;
  Expected_absorption::graph g;
  for (std::size_t i = 0; i < state_of.size(); ++i) {
    if (sets.complete(set_of[i])) {
      g.close_node(1);
      continue;
    }
    const int v = state_of[i];
    auto found = rows.find(v);
    if (found == rows.end()) found = rows.emplace(v, Expected_absorption::row_of(p, static_cast<std::size_t>(v))).first;
    const auto& row = found->second;
    if (g.move_count() + row.to.size() > max_terms) return Result::error(failure::Equation_limit);
    for (std::size_t k = 0; k < row.to.size(); ++k) {
      const int w = static_cast<int>(row.to[k]);
      const std::optional<int> item = collect.on_move(v, w);
      const std::uint32_t next = pair(w, item ? sets.with(set_of[i], *item) : set_of[i]);
      if (over_limit) return Result::error(failure::State_limit);
      g.add_move(next, row.numerator[k]);
    }
    g.close_node(row.denominator);
  }

  // Sure pairs complete with probability one: they reach a complete pair, and nothing they reach
  // has lost that chance.
  const std::size_t n = g.node_count();
  std::vector<bool> terminal(n);
  for (std::size_t i = 0; i < n; ++i) terminal[i] = sets.complete(set_of[i]);
  const std::vector<bool> good = Expected_absorption::reaching(g, terminal);
  std::vector<bool> lost(n);
  for (std::size_t i = 0; i < n; ++i) lost[i] = !good[i];
  const std::vector<bool> exposed = Expected_absorption::reaching(g, lost);
  std::vector<bool> sure(n);
  for (std::size_t i = 0; i < n; ++i) sure[i] = !exposed[i];

  const auto x = *Expected_absorption::solve(g, sure);
  completion out;
  out.pair_count = n;
  out.term_count = g.move_count();
  for (std::uint32_t i : start_pair) {
    if (sure[i]) out.values.emplace_back(Passage::Finite{*x[i]});
    else out.values.emplace_back(Passage::Infinite{not_certain});
  }
  return out;
}

}  // namespace Augmented
