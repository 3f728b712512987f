#pragma once
// Exact tests and the exact solver for stationary distributions of a chain or of one of its
// closed communicating classes. No tolerance anywhere.

#include <vector>

#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"

namespace Validated_chain {
class t;
}

namespace Stationary {

enum class failure {
  Stationary_unavailable,  // no distribution was obtained
  Stationary_invalid,      // a proposed distribution failed the class test
};

using vector = std::vector<Exact_rational::t>;

// Left-to-right sum from zero.
Exact_rational::t sum(const vector& v);
// pi has n nonnegative entries summing to one and pi · P = pi.
bool is_stationary(const Validated_chain::t& chain, const vector& pi);
// pi is a distribution carried by the class, the class is closed and pi balances inside it.
// The class lists distinct in-range indices.
bool is_valid_for_class(const Validated_chain::t& chain, const std::vector<int>& members,
                        const vector& pi);
// The stationary distribution of a closed class, from the class-restricted balance equations.
Result::t<vector, failure> solve_closed_class(const Validated_chain::t& chain,
                                              const std::vector<int>& members);

}  // namespace Stationary
