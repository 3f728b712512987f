#pragma once
// Stationary flows: the long-run rate pi_i · P_ij of i -> j transitions under a stationary
// distribution pi, one at a time or as the full table.

#include <cstddef>
#include <vector>

#include "foundation/exact_rational.hpp"

namespace Validated_chain {
class t;
}

namespace Stationary_flow {

// The n x n table of pi_i · P_ij, zeros included; read-only once built.
class t {
 public:
  explicit t(std::vector<std::vector<Exact_rational::t>> flows) : flows_(std::move(flows)) {}
  const std::vector<std::vector<Exact_rational::t>>& entries() const { return flows_; }

 private:
  std::vector<std::vector<Exact_rational::t>> flows_;
};

// pi needs at least n entries; indices must be states of the chain.
Exact_rational::t directed(const Validated_chain::t& chain, const std::vector<Exact_rational::t>& pi,
                           std::size_t i, std::size_t j);
t create(const Validated_chain::t& chain, const std::vector<Exact_rational::t>& pi);
std::size_t dimension(const t& table);
const Exact_rational::t& get(const t& table, std::size_t i, std::size_t j);

}  // namespace Stationary_flow
