#pragma once
// The entropy rate H = −Σ_i π_i Σ_j P_ij ln P_ij of a chain with a unique stationary
// distribution, kept exact as H = −Σ_p w_p ln p over the distinct transition probabilities p,
// with its floating value in nats and in bits.

#include <optional>
#include <vector>

#include "analysis/structural_context.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"

namespace Entropy {

enum class failure { Multiple_closed_classes, Stationary_unavailable };

struct term {
  Exact_rational::t probability;
  Exact_rational::t weight;
  bool operator==(const term&) const = default;
};

struct rate {
  std::vector<term> terms;  // ascending probability; none when H = 0
  double nats = 0.0;
  double bits = 0.0;
  std::vector<Exact_rational::t> stationary;
};

Result::t<rate, failure> analyze(const Structural_context::t& context);

// ln |z| for a nonzero integer of any size, through its mantissa and binary exponent.
double log_of_integer(const mpz_class& z);

}  // namespace Entropy
