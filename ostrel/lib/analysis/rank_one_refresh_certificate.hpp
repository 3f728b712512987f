#pragma once
// Proof that P = c·I + R where every row of R equals one vector r with positive sum s and
// c = 1 - s. Then P = c·I + (1 - c)·Pi with Pi's rows all r/s: the stationary distribution is
// r/s and the distance to it shrinks by |c| per step. c may be negative (the flip chain).

#include <optional>
#include <vector>

#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"

namespace Structural_certificate {

struct rank_one_refresh_certificate {
  Validated_chain::t chain;
  Exact_rational::t retention;                // c = 1 - s, below 1
  std::vector<Exact_rational::t> stationary;  // r / s
};

std::optional<rank_one_refresh_certificate> prove_rank_one_refresh(const Validated_chain::t& chain);

}  // namespace Structural_certificate
