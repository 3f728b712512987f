#pragma once
// The conductance Φ = min Q(S, S^c)/π(S) over the nonempty S with π(S) ≤ 1/2 of an
// irreducible chain, with every minimizing cut in a compact catalogue. Six chain families take
// a closed form (each first checked against the family's stationary distribution); any other
// chain is enumerated cut by cut, up to 18 states, reporting its progress.

#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/query_planner.hpp"
#include "analysis/structural_context.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"

namespace Conductance {

inline constexpr int max_generic_states = 18;

enum class failure { Trivial_chain, Reducible_chain, State_space_limit, Stationary_unavailable };

// The catalogues of minimizing cuts; state indices are in chain order.
struct subsets {
  std::vector<std::vector<int>> sets;
  bool operator==(const subsets&) const = default;
};
// Bit i of a mask is state i; ascending.
struct masks {
  std::vector<std::uint32_t> values;
  bool operator==(const masks&) const = default;
};
// Every set of `size` states.
struct fixed_size {
  int size = 0;
  bool operator==(const fixed_size&) const = default;
};
// The centre alone, and every nonempty set of leaves.
struct star {
  int center = 0;
  std::vector<int> leaves;
  bool operator==(const star&) const = default;
};
// The runs of `length` consecutive states around the cyclic order.
struct intervals {
  std::vector<int> order;
  int length = 0;
  bool operator==(const intervals&) const = default;
};
// Prefixes and suffixes of the order, the unions of a prefix with the shortest suffixes, and
// the complements of unions of mass one half.
struct ends {
  std::vector<int> order;
  std::vector<int> prefix_lengths;
  std::vector<int> suffix_lengths;
  std::vector<int> union_counts;
  std::vector<int> complement_counts;
  bool operator==(const ends&) const = default;
};
using catalogue = std::variant<subsets, masks, fixed_size, star, intervals, ends>;

// "subsets", "masks", "fixed_size", "star", "intervals" or "ends".
std::string catalogue_kind(const catalogue& c);

struct family_descriptor {
  std::string family;  // "hypercube", "complete_graph", "star", "cycle", "deterministic_cycle", "birth_death"
  int state_count = 0;
  std::optional<int> dimension;   // hypercube
  std::optional<int> leaf_count;  // star
  std::optional<Exact_rational::t> holding;  // hypercube, complete graph, star, cycle
  bool operator==(const family_descriptor&) const = default;
};

struct result {
  Exact_rational::t conductance;
  mpz_class count;
  catalogue minimizers;
  std::optional<family_descriptor> family;
  Query_planner::diagnostics diagnostics;
};

// (cuts examined, cuts in all): first (0, total), then at each new whole percent, last
// (total, total). Whatever it throws ends the enumeration.
using report_callback = std::function<void(std::uint64_t completed, std::uint64_t projected)>;

Result::t<result, failure> analyze_with_context(const Structural_context::t& context,
                                                const report_callback& report = {},
                                                Query_planner::mode m = Query_planner::mode::Automatic);

}  // namespace Conductance
