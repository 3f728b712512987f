"""The float yardstick of the sparse-chain benchmark: the stationary distribution of the directed
cycle of n states (forward 1/2, back 1/3, stay 1/6) by SciPy's sparse direct solve.

Reads n from standard input, builds the balance equations sum_i pi_i P[i][j] = pi_j in compressed
columns, replaces the last one by pi_(n-1) = 1, solves with scipy.sparse.linalg.spsolve (SuperLU,
COLAMD ordering) and scales the solution to sum to one. Prints the largest deviation from the
uniform distribution. The normalisation row sum pi = 1 in place of the last equation, as the exact
engine takes it, makes SuperLU fill in (past 4 GB at 10^5 states), so the pinned state is the
fair float counterpart. Nothing else: the chain is made here, not read, and no answer is
written.
"""

import sys

import numpy as np
import scipy.sparse
import scipy.sparse.linalg


def main():
    n = int(sys.stdin.read())
    i = np.arange(n)
    # Equation j holds the transitions into j: from j - 1 forward, from j + 1 back, from j itself.
    rows = np.concatenate([(i + 1) % n, (i - 1) % n, i])
    cols = np.concatenate([i, i, i])
    vals = np.concatenate([np.full(n, 1 / 2), np.full(n, 1 / 3), np.full(n, 1 / 6 - 1)])
    keep = rows != n - 1
    rows = np.append(rows[keep], n - 1)
    cols = np.append(cols[keep], n - 1)
    vals = np.append(vals[keep], 1.0)
    a = scipy.sparse.csc_matrix((vals, (rows, cols)), shape=(n, n))
    b = np.zeros(n)
    b[n - 1] = 1
    pi = scipy.sparse.linalg.spsolve(a, b)
    pi /= pi.sum()
    print(np.abs(pi - 1 / n).max())


if __name__ == "__main__":
    main()
