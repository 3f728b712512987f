#pragma once
// Square systems A·x = b solved exactly by Gauss–Jordan elimination over the rationals, with
// the classification unique / underdetermined / inconsistent and optional checkpoints that
// report the working system's largest numerator and denominator bit lengths after each pivot.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/exact_rational.hpp"

namespace Exact_linear_system {

using vector = std::vector<Exact_rational::t>;
using matrix = std::vector<vector>;

struct unique {
  vector solution;
  bool operator==(const unique&) const = default;
};
struct underdetermined {
  bool operator==(const underdetermined&) const = default;
};
struct inconsistent {
  bool operator==(const inconsistent&) const = default;
};
using result = std::variant<unique, underdetermined, inconsistent>;

struct checkpoint {
  std::string phase;  // "start", "pivot" or "complete"
  std::size_t size = 0;
  std::size_t completed_pivots = 0;
  std::optional<std::size_t> pivot_column;  // in phase "pivot"
  std::optional<std::string> status;        // in phase "complete"
  long max_numerator_bits = 0;
  long max_denominator_bits = 0;
};

// Whatever the callback throws stops the elimination and propagates.
using checkpoint_callback = std::function<void(const checkpoint&)>;

// Rows shorter than n, or b shorter than n, throw std::out_of_range. Inputs are not modified.
result solve(const checkpoint_callback& checkpoint, const matrix& a, std::span<const Exact_rational::t> b);

std::pair<long, long> max_bits(const matrix& rows, std::span<const Exact_rational::t> v);

}  // namespace Exact_linear_system
