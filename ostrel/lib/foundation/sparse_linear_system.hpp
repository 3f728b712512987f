#pragma once
// Square systems A·x = b with few nonzero coefficients per row, solved exactly by Gaussian
// elimination over the rationals in a fill-reducing order: minimum degree on the pattern of
// A + Aᵀ, diagonal pivots while they are nonzero, otherwise the shortest remaining row with an
// entry in the pivot column. A chain's passage and balance systems keep a few entries per row
// through the elimination where the dense solve would hold and work on all n² of them.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/exact_linear_system.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace Sparse_linear_system {

// The elimination order of the unknowns: repeatedly the unknown with the fewest neighbours in
// the graph of A + Aᵀ (lowest index on ties), its neighbours then joined pairwise. Nothing once
// the eliminated rows would hold more than `max_entries` entries in that graph's pattern, so
// that a system that fills in is given up before the ordering itself grows costly.
std::optional<std::vector<std::size_t>> minimum_degree_order(const Exact_matrix::t& a, std::size_t max_entries);

// The unique solution; nothing when A is singular or once the eliminated rows would hold more
// than `max_entries` coefficients (the caller then solves densely).
std::optional<Exact_linear_system::vector> solve(const Exact_matrix::t& a, std::span<const Exact_rational::t> b,
                                                 std::size_t max_entries);

// The same solution by p-adic lifting: the elimination runs once modulo a word-size prime, in
// the same order, and each lifting step solves with those factors for the next p-adic digit of
// the solution; the digits are turned into rationals by rational reconstruction once they
// determine them, and the answer is accepted only after an exact check. Big numbers then appear
// only in the residuals and the answer, not in the factors. Nothing when A is singular (or the
// elimination modulo the primes tried finds it so), past the entry budget, or when the lifting
// does not settle within the size bound the coefficients allow.
std::optional<Exact_linear_system::vector> solve_p_adic(const Exact_matrix::t& a, std::span<const Exact_rational::t> b,
                                                        std::size_t max_entries);

// A square system whose coefficients and right side are integers of at most 31 bits, row by
// row, each row's entries in ascending columns: made with `add` and `end_row`.
struct word_system {
  std::vector<std::size_t> starts{0};  // row i holds entries starts[i] .. starts[i + 1]
  std::vector<std::uint32_t> columns;
  std::vector<std::int64_t> values;
  std::vector<std::int64_t> rhs;

  std::size_t order() const { return rhs.size(); }
  void add(std::uint32_t column, std::int64_t value);
  void end_row(std::int64_t right_side);
};

// A solution as integer numerators over one positive common denominator.
struct integer_solution {
  std::vector<mpz_class> numerators;
  mpz_class denominator;
};

// The same p-adic lifting for a system of words: the residuals stay words, and a solution in
// integers is known as soon as a step leaves no residual. Nothing in the same cases, or when a
// residual would outgrow a word.
std::optional<integer_solution> solve_p_adic(const word_system& a, std::size_t max_entries);

// Whether a system of n unknowns and that many nonzero coefficients is worth the sparse
// elimination: at least `sparse_crossover` unknowns and at most a quarter of the dense size.
bool worth_trying(std::size_t n, std::size_t entries);

// The sparse solution when it pays (`worth_trying`, and fill staying within a quarter of the
// dense size): p-adic lifting, then the rational elimination. Nothing when it does not pay or
// A is singular; the caller then solves densely.
std::optional<Exact_linear_system::vector> solve_when_sparse(const Exact_matrix::t& a,
                                                             std::span<const Exact_rational::t> b);

// Systems with fewer unknowns than this are always solved densely.
inline constexpr std::size_t sparse_crossover = 64;

}  // namespace Sparse_linear_system
