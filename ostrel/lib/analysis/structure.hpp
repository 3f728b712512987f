#pragma once
// The class structure of a chain, exactly: communicating classes with closedness and period,
// recurrent and transient states, the stationary distribution of every closed class and the
// expected return times. For a recognised family the whole-chain stationary distribution comes
// from its certificate and is only checked against the chain; otherwise each closed class is
// solved exactly.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/query_planner.hpp"
#include "analysis/stationary.hpp"
#include "analysis/structural_context.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"

namespace Structure {

using distribution = std::vector<Exact_rational::t>;

struct communicating_class {
  std::vector<int> indices;   // in topology order
  bool closed = false;
  std::optional<long> period;  // absent when the class has no internal transition
  bool operator==(const communicating_class&) const = default;
};

struct t {
  Validated_chain::t chain;
  Structural_context::t context;
  std::vector<communicating_class> classes;
  std::vector<int> recurrent_states;
  std::vector<int> transient_states;
  bool irreducible = false;
  std::optional<long> period;
  long closed_class_period = 1;
  bool unique_stationary = false;
  std::optional<distribution> stationary;
  std::vector<std::pair<std::vector<int>, distribution>> class_stationaries;
  std::vector<std::optional<Exact_rational::t>> positive_returns;
};

using result = Result::t<t, Stationary::failure>;
using class_solver = std::function<Result::t<distribution, Stationary::failure>(const std::vector<int>&)>;

result analyze(const Validated_chain::t& chain);
Query_planner::outcome<result> analyze_dispatch(const Validated_chain::t& chain,
                                                Query_planner::mode m = Query_planner::mode::Automatic);
Query_planner::outcome<result> analyze_dispatch_with_context(
    const Structural_context::t& context, Query_planner::mode m = Query_planner::mode::Automatic);
result analyze_generic(const Validated_chain::t& chain);
result analyze_generic_with_context(const Structural_context::t& context);
result analyze_specialized(const Structural_context::t& context, const Query_planner::plan& plan);
result analyze_with_stationary_solver(const Structural_context::t& context, const class_solver& solve_class);

Result::t<distribution, Stationary::failure> whole_chain_stationary(const Validated_chain::t& chain,
                                                                    const distribution& pi,
                                                                    const std::vector<int>& members);
Result::t<distribution, Stationary::failure> deterministic_stationary(
    const Structural_certificate::deterministic_permutation_certificate& certificate,
    const std::vector<int>& members);
std::pair<Validated_chain::t, distribution> hypercube_stationary(
    const Structural_certificate::hypercube_walk_certificate& certificate);

std::vector<int> normalized_indices(std::vector<int> indices);
bool same_indices(const std::vector<int>& a, const std::vector<int>& b);
long lcm(long a, long b);

std::optional<distribution> class_stationary_for_indices(const t& structure, const std::vector<int>& indices);

}  // namespace Structure
