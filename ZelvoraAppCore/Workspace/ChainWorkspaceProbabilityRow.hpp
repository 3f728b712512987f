#pragma once
// One row of the probability checker as the chain workspace shows it: the chain model's checker
// row itself (id, name, valid, decimal, numerator, denominator; identified by `id`).

#include "Chain/ChainProbabilityRow.hpp"

namespace zelvora {

using ChainWorkspaceProbabilityRow = ::ChainProbabilityRow;

} // namespace zelvora
