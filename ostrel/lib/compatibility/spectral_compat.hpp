#pragma once
// The eigenvalue operations: the eigensolver's defaults, the decomposition of a symmetric
// matrix of doubles, and the spectral gap of an irreducible reversible chain with the quality
// figures that say how far the numbers can be trusted.

#include <string>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "numerical/float_spectral.hpp"

namespace Spectral_compat {

using arguments = std::vector<Canonical_value::t>;

// The largest chain the numerical path of the spectral gap takes.
inline constexpr int max_numerical_states = 64;

Canonical_value::t invoke(const std::string& name, const arguments& args);

Canonical_value::t tolerances_value(const Float_spectral::tolerances& tol);
Canonical_value::t quality_value(const Float_spectral::quality_record& q);

}  // namespace Spectral_compat
