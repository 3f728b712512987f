#pragma once
// The registry through which an accelerated implementation (the native kernel) takes over the
// three heaviest exact operations: k-step evolution, linear solves and matrix powers. Each
// entry point asks the registered backend when it applies and computes exactly itself when
// there is none or it declines; a backend's linear solution is accepted only after an exact
// check that it solves the system (by `solve_linear_system` itself, or by the caller of
// `solve_unchecked`).

#include <gmpxx.h>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "foundation/exact_linear_system.hpp"
#include "foundation/exact_matrix.hpp"

namespace Exact_backend {

using vector = std::vector<Exact_rational::t>;
// Numerator, denominator and coprime inverse of one entry, as decimal text.
using proven_entry = std::array<std::string, 3>;
using proven_matrix = std::vector<std::vector<proven_entry>>;

// Each function returns nothing to decline. `solve_sparse_system` may be empty.
struct backend {
  std::function<std::optional<vector>(std::span<const Exact_rational::t> v, const Exact_matrix::t& p,
                                      const mpz_class& k)>
      evolve_vector;
  std::function<std::optional<vector>(const Exact_linear_system::matrix& a,
                                      std::span<const Exact_rational::t> b)>
      solve_linear_system;
  std::function<std::optional<proven_matrix>(const Exact_matrix::t& p, const mpz_class& k,
                                             const Exact_matrix::progress_callback& progress)>
      power_matrix;
  // A square system held by its nonzero entries, handed over so that the backend can let it go
  // once it has what it needs; its answer is not checked here (see `solve_unchecked`).
  std::function<std::optional<vector>(Exact_matrix::t a, std::span<const Exact_rational::t> b)>
      solve_sparse_system;
};

// The process-wide slot; empty until a backend registers.
const std::optional<backend>& registered();
// Replaces any earlier registration. (`register` itself is a C++ keyword.)
void register_backend(backend b);

vector evolve_vector(std::span<const Exact_rational::t> v, const Exact_matrix::t& p, const mpz_class& k);

Exact_linear_system::result solve_linear_system(const Exact_linear_system::checkpoint_callback& checkpoint,
                                                const Exact_linear_system::matrix& a,
                                                std::span<const Exact_rational::t> b);

// The backend's solution of a square system held by its nonzero entries, taken over and let go
// as soon as the backend has read it, or nothing when there is no such backend or it declines.
// Unchecked: for a caller that proves the solution itself against what the system stands for
// (the stationary solve tests the balance equations), so that the system need not be kept, nor
// made dense, for a check of its own.
std::optional<vector> solve_unchecked(Exact_matrix::t a, std::span<const Exact_rational::t> b);

struct computed {
  Exact_matrix::t matrix;
};
struct accelerated {
  proven_matrix entries;
};
using power_result = std::variant<computed, accelerated>;

power_result power_matrix(const Exact_matrix::progress_callback& progress, const Exact_matrix::t& p,
                          const mpz_class& k);

bool is_linear_solution(const Exact_linear_system::matrix& a, std::span<const Exact_rational::t> b,
                        std::span<const Exact_rational::t> x);

}  // namespace Exact_backend
