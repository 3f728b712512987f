#pragma once
// The trace of a sparse matrix's inverse without the inverse: trace(A⁻¹) = c1/c0 for
// det(A + sI) = det(A)·(1 + s·trace(A⁻¹)) + O(s²). With D the rows' common denominators,
// B = D·A is integral and det(B + sD) = det(D)·det(A + sI), so c0 and c1 are the integers of
// det(B + sD) = c0 + c1·s. Both are found modulo word-size primes, each by one elimination over
// the numbers x + y·s with s² = 0 in a minimum-degree order whose fill pattern is worked out
// once, and are put together by Chinese remaindering once the primes pass their Hadamard bound.
// A chain's fundamental system then costs a few passes over its fill per prime instead of the
// n³ big-number operations of a dense elimination.

#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace Sparse_determinant {

// trace(A⁻¹) for a square matrix whose principal minors are all nonzero (the elimination takes
// the diagonal pivots in its order), as those of I − P + 1·e_0ᵀ for an irreducible chain are.
// Throws Invalid_argument when a pivot vanishes modulo several primes in a row, which such a
// matrix never does.
Exact_rational::t trace_of_inverse(const Exact_matrix::t& a);

}  // namespace Sparse_determinant
