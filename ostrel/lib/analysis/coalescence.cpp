#include "analysis/coalescence.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/expected_absorption.hpp"
#include "analysis/family_walk_certificate.hpp"
#include "analysis/passage.hpp"

namespace Coalescence {

namespace {

using word = std::uint64_t;

std::uint64_t hash_words(const word* set, std::size_t width) {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL;
  for (std::size_t k = 0; k < width; ++k) {
    h = (h ^ set[k]) * 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 29;
  }
  return h;
}

// Plain loops: the sets are one word long on chains of at most 64 states, where a library call
// per comparison or copy would cost more than the work.
bool same(const word* a, const word* b, std::size_t width) {
  for (std::size_t k = 0; k < width; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

void copy_set(const word* from, word* to, std::size_t width) {
  for (std::size_t k = 0; k < width; ++k) to[k] = from[k];
}

int particles(const word* set, std::size_t width) {
  int count = 0;
  for (std::size_t k = 0; k < width; ++k) count += __builtin_popcountll(set[k]);
  return count;
}

// Sets of states of `width` words each, stored once, in order of discovery. Open addressing
// over a fixed table: the sets are bounded by the limits.
class set_index {
 public:
  set_index(std::size_t width, std::size_t capacity) : width_(width) {
    std::size_t slots = 1;
    while (slots < 2 * capacity) slots <<= 1;
    slots_.assign(slots, 0);
  }

  std::size_t size() const { return keys_.size() / width_; }
  const word* key(std::size_t id) const { return keys_.data() + id * width_; }

  // The slot of the set: the id + 1 of the set stored there, or 0 where it would go.
  std::uint32_t& slot(const word* set) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash_words(set, width_) & mask;; s = (s + 1) & mask) {
      if (slots_[s] == 0 || same(set, key(slots_[s] - 1), width_)) {
        last_ = s;
        return slots_[s];
      }
    }
  }
  // Stores the set in the free slot `slot` has just given.
  std::uint32_t add(std::uint32_t& free_slot, const word* set) {
    for (std::size_t k = 0; k < width_; ++k) keys_.push_back(set[k]);
    used_.push_back(last_);
    free_slot = static_cast<std::uint32_t>(size());
    return free_slot - 1;
  }
  void clear() {
    for (std::size_t s : used_) slots_[s] = 0;
    used_.clear();
    keys_.clear();
  }

 private:
  std::size_t width_;
  std::vector<word> keys_;
  std::vector<std::uint32_t> slots_;
  std::vector<std::size_t> used_;
  std::size_t last_ = 0;
};

// The partial image sets of a fold with their integer weights.
class image_table {
 public:
  image_table(std::size_t width) : sets_(width, max_configurations + 1), weights_(max_configurations + 1) {}

  std::size_t size() const { return sets_.size(); }
  const word* key(std::size_t k) const { return sets_.key(k); }
  const mpz_class& weight(std::size_t k) const { return weights_[k]; }
  void clear() { sets_.clear(); }

  // Adds weight · factor to the set's entry; false when a new entry would pass the limit.
  bool add(const word* set, const mpz_class& weight, const mpz_class& factor) {
    std::uint32_t& at = sets_.slot(set);
    if (at != 0) {
      mpz_addmul(weights_[at - 1].get_mpz_t(), weight.get_mpz_t(), factor.get_mpz_t());
      return true;
    }
    if (sets_.size() == max_configurations) return false;
    const std::uint32_t k = sets_.add(at, set);
    mpz_mul(weights_[k].get_mpz_t(), weight.get_mpz_t(), factor.get_mpz_t());
    return true;
  }

 private:
  set_index sets_;
  std::vector<mpz_class> weights_;  // sized once and reused, so no rational or integer is moved
};

std::optional<obstruction> obstruction_of(const Validated_chain::t& chain) {
  const Topology::t& topology = Validated_chain::topology(chain);
  const auto closed = Topology::closed_components(topology);
  if (closed.size() >= 2) return multiple_closed_classes{static_cast<int>(closed.size())};
  const std::optional<long> period = Topology::communicating_class_period(topology, closed.at(0));
  if (!period || *period < 2) return std::nullopt;
  if (auto walk = Structural_certificate::prove_family_walk(chain)) {
    if (std::holds_alternative<Structural_certificate::Walk_hypercube>(walk->family) &&
        Exact_rational::is_zero(walk->holding)) {
      return hypercube_parity{};
    }
  }
  return periodic_closed_class{*period};
}

}  // namespace

Result::t<outcome, failure> analyze(const Validated_chain::t& chain) {
  const std::size_t n = Validated_chain::state_count(chain);
  if (n > max_states) return Result::error(failure::State_space_limit);
  if (n == 1) return outcome{finite{Exact_rational::zero(), 1}};
  if (auto blocked = obstruction_of(chain)) return outcome{*blocked};

  const auto& p = Passage::transitions(chain);
  std::vector<Expected_absorption::integer_row> rows;
  rows.reserve(n);
  for (std::size_t v = 0; v < n; ++v) rows.push_back(Expected_absorption::row_of(p, v));

  // Breadth first from the full set; the discovery order is the node order of the graph.
  const std::size_t width = (n + 63) / 64;
  set_index configurations(width, max_configurations + n);
  std::size_t crowded = 0;  // configurations of two or more particles
  std::size_t fold_steps = 0;
  {
    std::vector<word> all(width, 0);
    for (std::size_t v = 0; v < n; ++v) all[v / 64] |= word{1} << (v % 64);
    configurations.add(configurations.slot(all.data()), all.data());
    crowded = 1;
  }
  image_table current(width), next(width);
  std::vector<word> occupied(width), image(width);
  const mpz_class one = 1;
  mpz_class denominator;
  Expected_absorption::graph g;
  for (std::size_t c = 0; c < configurations.size(); ++c) {
    copy_set(configurations.key(c), occupied.data(), width);
    if (particles(occupied.data(), width) == 1) {
      g.close_node(1);
      continue;
    }
    // Fold the occupied states in increasing order: each partial image set T with weight p
    // becomes T ∪ {w} with p · P(v, w), over the product of the rows' denominators.
    current.clear();
    std::fill(image.begin(), image.end(), 0);
    current.add(image.data(), one, one);
    denominator = 1;
    for (std::size_t v = 0; v < n; ++v) {
      if (!((occupied[v / 64] >> (v % 64)) & 1)) continue;
      const auto& row = rows[v];
      fold_steps += current.size() * row.to.size() * width;
      if (fold_steps > max_fold_steps) return Result::error(failure::Equation_limit);
      next.clear();
      for (std::size_t k = 0; k < current.size(); ++k) {
        for (std::size_t m = 0; m < row.to.size(); ++m) {
          copy_set(current.key(k), image.data(), width);
          image[row.to[m] / 64] |= word{1} << (row.to[m] % 64);
          if (!next.add(image.data(), current.weight(k), row.numerator[m])) return Result::error(failure::Equation_limit);
        }
      }
      denominator *= row.denominator;
      std::swap(current, next);
    }
    if (g.move_count() + current.size() > max_terms) return Result::error(failure::Equation_limit);
    for (std::size_t k = 0; k < current.size(); ++k) {
      std::uint32_t& at = configurations.slot(current.key(k));
      std::uint32_t id = at - 1;
      if (at == 0) {
        if (particles(current.key(k), width) >= 2 && ++crowded > max_configurations) {
          return Result::error(failure::Equation_limit);
        }
        id = configurations.add(at, current.key(k));
      }
      g.add_move(id, current.weight(k));
    }
    g.close_node(denominator);
  }

  // One aperiodic closed class: every occupied set ends as a single particle.
  const auto x = Expected_absorption::solve(g, std::vector<bool>(g.node_count(), true), max_block);
  if (!x) return Result::error(failure::Equation_limit);
  return outcome{finite{*(*x)[0], configurations.size()}};
}

}  // namespace Coalescence
