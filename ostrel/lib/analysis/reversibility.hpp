#pragma once
// Detailed balance of a closed communicating class. When it holds, the stationary distribution
// follows from the ratios pi_j / pi_i = P_ij / P_ji along the class's transitions, with no
// linear solve; when it fails, the first violation in a fixed scan order is reported.

#include <optional>
#include <variant>
#include <vector>

#include "foundation/exact_rational.hpp"

namespace Validated_chain {
class t;
}

namespace Reversibility {

// States a < b of the class of which exactly one direction has probability zero.
struct Support_mismatch {
  int a = 0;
  int b = 0;
  Exact_rational::t p_ab;
  Exact_rational::t p_ba;
  bool operator==(const Support_mismatch&) const = default;
};

// Propagating from i to its neighbour j, the ratio recorded for j differs from the one implied
// through i (a cycle breaks Kolmogorov's criterion). Ratios are pi_j / pi_r for the class's
// smallest index r.
struct Ratio_mismatch {
  int i = 0;
  int j = 0;
  Exact_rational::t recorded;
  Exact_rational::t implied;
  bool operator==(const Ratio_mismatch&) const = default;
};

using violation = std::variant<Support_mismatch, Ratio_mismatch>;

struct Reversible {
  std::vector<int> members;  // sorted
  std::vector<Exact_rational::t> pi;  // n entries, zero outside the class
  bool operator==(const Reversible&) const = default;
};
struct Not_reversible {
  Reversibility::violation violation;
  bool operator==(const Not_reversible&) const = default;
};
using classification = std::variant<Reversible, Not_reversible>;

// i <= j with the two stationary flows between them.
struct flow_violation {
  int i = 0;
  int j = 0;
  Exact_rational::t forward;   // i -> j
  Exact_rational::t backward;  // j -> i
  bool operator==(const flow_violation&) const = default;
};

// Sorted, distinct; Invalid_argument for an empty list, duplicates or an index out of range.
std::vector<int> normalized_class_indices(const Validated_chain::t& chain,
                                          const std::vector<int>& indices);
std::optional<violation> first_support_mismatch(const Validated_chain::t& chain,
                                                const std::vector<bool>& membership,
                                                const std::vector<int>& sorted_class);
// Invalid_argument when the indices are not one communicating class; std::runtime_error when
// the class is not closed (its balanced distribution fails the stationary class test).
classification classify_closed_class(const Validated_chain::t& chain,
                                     const std::vector<int>& indices);
// The class's distribution when detailed balance holds (as `classify_closed_class` gives it),
// nothing when it fails. The ratios are first propagated modulo a word-sized prime, where a
// disagreement proves the class not reversible at once; only a class that passes there is
// propagated exactly. Around a long cycle the exact ratios grow a few bits with every state,
// so the exact propagation of a class that is not reversible could cost far more than the
// chain before it reaches the disagreement.
std::optional<std::vector<Exact_rational::t>> balanced_stationary(const Validated_chain::t& chain,
                                                                const std::vector<int>& indices);
// The first pair of the class, in ascending order, whose stationary flows differ.
std::optional<flow_violation> first_violation(const Validated_chain::t& chain,
                                              const std::vector<Exact_rational::t>& pi,
                                              const std::vector<int>& indices);

}  // namespace Reversibility
