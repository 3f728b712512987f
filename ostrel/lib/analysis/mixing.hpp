#pragma once
// Mixing-time analyses. The generic mixing-time searches compare the worst-case (or one start
// state's) total-variation distance after t steps with a threshold ε; an accelerator
// registered here may answer those comparisons faster.

#include <gmpxx.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace Mixing {

// A comparison answers −1, 0 or 1 for d(t) below, equal to or above ε, or nothing when the
// search must compute it exactly itself.
struct accelerator {
  std::function<std::optional<int>(const mpz_class& t, const Exact_matrix::progress_callback& progress)>
      worst_case;
  std::function<std::optional<int>(const mpz_class& t, std::size_t start,
                                   const Exact_matrix::progress_callback& progress)>
      from_state;
  std::function<void()> release;  // called when the search ends, also when it fails
};

// (transition matrix rows, target distribution, threshold ε) → an accelerator, or nothing.
using accelerator_factory = std::function<std::optional<accelerator>(
    const Exact_matrix::rows& p, const std::vector<Exact_rational::t>& target, const Exact_rational::t& epsilon)>;

// Stores the factory as the only one; a later registration replaces it.
void register_generic_accelerator(accelerator_factory factory);
// The registered factory; an empty function when none is registered.
const accelerator_factory& generic_accelerator();

}  // namespace Mixing
