#pragma once
// Expected steps to absorption on an explicitly listed finite chain: the chains of seen-sets
// behind cover and edge-cover times, and the chain of occupied sets behind coalescence. Nodes
// are solved one strongly connected block at a time, successors first; single nodes by one
// division, larger blocks by the exact backend's linear solve.
//
// A node's moves are kept as integer numerators over one denominator of the node, so a graph of
// many thousand moves holds machine words rather than rationals.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace Expected_absorption {

// Nonnegative integers, one machine word each unless they outgrow it.
class numerators {
 public:
  void push(const mpz_class& z);
  void push(std::uint64_t z);
  // The k-th numerator, written into `out`.
  void get(std::size_t k, mpz_class& out) const;
  std::size_t size() const { return words_.size(); }

 private:
  static constexpr std::uint64_t big_flag = std::uint64_t{1} << 63;
  std::vector<std::uint64_t> words_;  // the value, or big_flag | its position in big_
  std::deque<mpz_class> big_;
};

// Node i moves to target[k] with probability weight(k) / denominator[i] for k in
// [first[i], first[i + 1]); a node without moves is absorbing. Nodes are appended in order:
// add the moves of the next node, then `close_node` with its denominator.
struct graph {
  std::vector<std::size_t> first{0};
  std::vector<std::uint32_t> target;
  numerators weight;
  std::vector<mpz_class> denominator;

  std::size_t node_count() const { return first.size() - 1; }
  std::size_t move_count() const { return target.size(); }
  bool is_absorbing(std::size_t node) const { return first[node] == first[node + 1]; }
  void add_move(std::uint32_t to, const mpz_class& numerator) {
    target.push_back(to);
    weight.push(numerator);
  }
  void close_node(const mpz_class& node_denominator) {
    first.push_back(target.size());
    denominator.push_back(node_denominator);
  }
};

// The moves of one state of a chain, in increasing order of the target, as integer numerators
// over the least common denominator of the state's row.
struct integer_row {
  std::vector<std::uint32_t> to;
  std::vector<mpz_class> numerator;
  mpz_class denominator = 1;
};
integer_row row_of(const Exact_matrix::t& p, std::size_t state);

// The nodes from which some node marked in `sources` can be reached (the sources included).
std::vector<bool> reaching(const graph& g, const std::vector<bool>& sources);

// The expected number of steps until absorption from every node marked `solvable`, nothing for
// the others; absorbing nodes have 0. Every solvable node must be absorbed with probability one
// and move only to solvable nodes: anything else is a broken invariant (Invalid_argument).
// Nothing at all, before any solve, when a block has more than `max_block` nodes (its dense
// system would hold the square of that many rationals).
std::optional<std::vector<std::optional<Exact_rational::t>>> solve(
    const graph& g, const std::vector<bool>& solvable, std::size_t max_block = static_cast<std::size_t>(-1));

}  // namespace Expected_absorption
