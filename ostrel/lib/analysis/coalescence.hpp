#pragma once
// The full coalescence time: one particle starts on every state, every particle moves
// independently by the chain, particles that meet merge; the expected time until one particle is
// left, solved exactly on the chain of occupied sets, or the reason it is infinite.

#include <cstddef>
#include <variant>

#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"

namespace Coalescence {

// The most chain states; the most occupied sets of two or more particles, and the most partial
// image sets while the successors of one occupied set are folded.
inline constexpr std::size_t max_states = 8192;
inline constexpr std::size_t max_configurations = 8192;
// Bounds on the time and memory of one analysis, each reported as the equation limit: the most
// partial image sets formed while folding all occupied sets (counted in 64-state words, what
// forming one costs), the most successor terms kept, and the most occupied sets solved together
// as one block.
inline constexpr std::size_t max_fold_steps = std::size_t{1} << 26;
inline constexpr std::size_t max_terms = std::size_t{1} << 23;
inline constexpr std::size_t max_block = 1024;

struct multiple_closed_classes {
  int class_count = 0;
  bool operator==(const multiple_closed_classes&) const = default;
};
struct periodic_closed_class {
  long period = 0;
  bool operator==(const periodic_closed_class&) const = default;
};
// The walk on a hypercube that never holds: particles on the two colour classes never meet.
struct hypercube_parity {
  bool operator==(const hypercube_parity&) const = default;
};
using obstruction = std::variant<multiple_closed_classes, periodic_closed_class, hypercube_parity>;

struct finite {
  Exact_rational::t time;
  std::size_t configuration_count = 0;
  bool operator==(const finite&) const = default;
};
using outcome = std::variant<finite, obstruction>;

enum class failure { State_space_limit, Equation_limit };

Result::t<outcome, failure> analyze(const Validated_chain::t& chain);

}  // namespace Coalescence
