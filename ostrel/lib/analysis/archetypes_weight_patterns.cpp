// Families defined by their transition weights: deterministic permutations, simple random walks,
// birth-death chains, gambler's ruin and consecutive-heads waiting chains.

#include <algorithm>
#include <set>

#include "analysis/archetypes.hpp"

namespace Archetypes {

namespace {

using Exact_rational::is_zero;
using Q = Exact_rational::t;

}  // namespace

// Accepts only rows with a single nonzero entry equal to one, so each state has one certain
// successor. Cycles are listed by their first state in the order from sorted_indices; if that
// order is 0, 1, 2, successors 2, 1, 0 give the cycles {0, 2} and {1}.
std::optional<std::vector<std::vector<int>>> deterministic_permutation(
    const Rows& rows, const std::vector<std::string>& ids) {
  const int n = static_cast<int>(rows.order());
  std::vector<int> successor(n, -1);
  bool failed = false;
  for (int i = 0; i < n; ++i) {
    const auto row = rows.nonzeros(static_cast<std::size_t>(i));
    if (row.size() == 1 && Exact_rational::is_one(*row.front().value)) {
      successor[i] = static_cast<int>(row.front().column);
    } else {
      failed = true;
    }
  }
  // The successor map is a permutation exactly when its n images are distinct. Successors 1, 1, 0
  // give a set of size 2 instead of 3 and are refused. The cycle loop below depends on this:
  // without it, a walk might never return to its start.
  if (failed || std::set<int>(successor.begin(), successor.end()).size() !=
                    static_cast<std::size_t>(n)) {
    return std::nullopt;
  }
  std::vector<std::vector<int>> cycles;
  std::vector<bool> visited(n, false);
  for (int s : sorted_indices(ids, all_states(n))) {
    if (visited[s]) continue;
    std::vector<int> cycle;
    int v = s;
    do {
      visited[v] = true;
      cycle.push_back(v);
      v = successor[v];
    } while (v != s);
    cycles.push_back(std::move(cycle));
  }
  return cycles;
}

// Every state must hold with the same h and split 1 - h evenly over its neighbours in the
// adjacency. With h = 1/4 and three neighbours, each move must weigh exactly 1/4.
std::optional<Random_walk> random_walk(const Rows& rows, const Adjacency& a) {
  const int n = static_cast<int>(rows.order());
  if (n == 0) return std::nullopt;
  // A state without neighbours is refused here, which also keeps the division by the neighbour
  // count below away from zero.
  for (const auto& list : a) {
    if (list.empty()) return std::nullopt;
  }
  const Q h = rows[0][0];
  if (h >= Exact_rational::one()) return std::nullopt;
  for (int i = 0; i < n; ++i) {
    if (rows[i][i] != h) return std::nullopt;
  }
  const Q move = Exact_rational::one() - h;
  for (int i = 0; i < n; ++i) {
    const Q p = *Exact_rational::div(move, Exact_rational::of_integer(a[i].size()));
    for (int j : a[i]) {
      if (rows[i][j] != p) return std::nullopt;
    }
  }
  return Random_walk{!is_zero(h), h};
}

// Reads the weights along the path that infer_path finds. The first step leaves toward_lower as it
// was default-built and the last step does the same with toward_upper, because no neighbour exists
// on that side.
std::optional<Birth_death> birth_death(const Rows& rows, const Adjacency& w,
                                       const std::vector<std::string>& ids) {
  auto order = infer_path(w, ids);
  if (!order) return std::nullopt;
  Birth_death result;
  const std::size_t m = order->size();
  for (std::size_t k = 0; k < m; ++k) {
    const int i = (*order)[k];
    Birth_death_step step;
    step.state_id = ids[i];
    if (k > 0) step.toward_lower = rows[i][(*order)[k - 1]];
    step.holding = rows[i][i];
    if (k + 1 < m) step.toward_upper = rows[i][(*order)[k + 1]];
    result.steps.push_back(std::move(step));
  }
  // Moved only after the loop, which still looks up both neighbours through the order.
  result.state_order = std::move(*order);
  return result;
}

// Expects the states in path order and returns the common pair (down, up) of the interior states.
// Both ends must absorb, and at least one state must lie between them.
std::optional<std::pair<Q, Q>> gamblers_ruin(const Rows& rows, const std::vector<int>& order) {
  const std::size_t m = order.size();
  if (m < 3) return std::nullopt;
  if (!is_absorbing(rows, order.front()) || !is_absorbing(rows, order.back())) {
    return std::nullopt;
  }
  // The first interior state sets the pair that the others must match. With exactly three states,
  // order[2] is already the upper absorbing end.
  const Q down = rows[order[1]][order[0]];
  const Q up = rows[order[1]][order[2]];
  if (is_zero(down) || is_zero(up) || !Exact_rational::is_one(down + up)) return std::nullopt;
  bool interior_ok = true;
  for (std::size_t k = 1; k + 1 < m; ++k) {
    const auto& row = rows[order[k]];
    if (!is_zero(row[order[k]]) || row[order[k - 1]] != down || row[order[k + 1]] != up) {
      interior_ok = false;
    }
  }
  if (!interior_ok) return std::nullopt;
  return std::pair{down, up};
}

// Looks for a reset state r to which every non-absorbing state returns with the same tail
// probability, while the head probability moves it one step on. Waiting for three heads in a row
// has states 0 to 3 with 3 absorbing: r is 0 and the walk is 0, 1, 2.
std::optional<Consecutive_heads_waiting> consecutive_heads(const Rows& rows,
                                                           const std::vector<int>& absorbing) {
  const int n = static_cast<int>(rows.order());
  if (absorbing.size() != 1 || n < 3) return std::nullopt;
  const int terminal = absorbing[0];
  const Adjacency successors = positive_adjacency(rows, true);
  auto successors_except = [&](int i, int excluded) {
    std::vector<int> rest;
    for (int j : successors[i]) {
      if (j != excluded) rest.push_back(j);
    }
    return rest;
  };

  std::optional<Consecutive_heads_waiting> found;
  int successes = 0;
  for (int r = 0; r < n; ++r) {
    if (r == terminal) continue;
    const Q tail = rows[r][r];
    // The reset state keeps itself on a tail, so its self loop is the tail probability and must
    // lie strictly between zero and one.
    if (!(Exact_rational::sign(tail) > 0 && tail < Exact_rational::one())) continue;
    const auto moves = successors_except(r, r);
    if (moves.size() != 1) continue;
    const Q head = rows[r][moves[0]];
    if (!Exact_rational::is_one(tail + head)) continue;

    std::vector<int> next(n, -1);
    bool ok = true;
    for (int i = 0; i < n; ++i) {
      if (i == terminal) continue;
      // Once the return to r is set aside, a single successor must remain, and it is the step
      // taken on a head.
      const auto forward = successors_except(i, r);
      if (rows[i][r] != tail || forward.size() != 1 || rows[i][forward[0]] != head) {
        ok = false;
        continue;
      }
      next[i] = forward[0];
    }
    if (!ok) continue;

    std::vector<bool> visited(n, false);
    std::vector<int> walk;
    int current = r;
    while (current != terminal && !visited[current] && next[current] >= 0) {
      visited[current] = true;
      walk.push_back(current);
      current = next[current];
    }
    // The run must end at the absorbing state after passing all n - 1 others. A state that has the
    // right weights but lies off the run makes the walk too short.
    if (current != terminal || static_cast<int>(walk.size()) != n - 1) continue;
    ++successes;
    const bool fair = head == Exact_rational::make_exn(1, 2);
    found = Consecutive_heads_waiting{terminal, r, std::move(walk), head, tail, fair};
  }
  // The reset state must be unique: no candidate, or more than one, gives no result.
  if (successes != 1) return std::nullopt;
  return found;
}

}  // namespace Archetypes
