// The yardstick of the dense-chain benchmark: reads a transition matrix as text (its order n,
// then n² fractions "p/q" row by row) from standard input and solves its balance equations,
// the last one replaced by Σ π = 1, with one call of FLINT's `fmpq_mat_solve`. Prints the
// stationary distribution, one fraction a line. Nothing else: no validation, no checks.

#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>

#include <cstdio>
#include <iostream>
#include <string>

int main() {
  long n = 0;
  if (!(std::cin >> n) || n < 1) return 2;
  fmpq_mat_t a, b, x;
  fmpq_mat_init(a, n, n);
  fmpq_mat_init(b, n, 1);
  fmpq_mat_init(x, n, 1);
  std::string token;
  fmpq_t p;
  fmpq_init(p);
  // Row j of the system is column j of P − I: Σ_i π_i·P[i][j] − π_j = 0.
  for (long i = 0; i < n; ++i) {
    for (long j = 0; j < n; ++j) {
      if (!(std::cin >> token) || fmpq_set_str(p, token.c_str(), 10) != 0) return 2;
      fmpq_set(fmpq_mat_entry(a, j, i), p);
    }
  }
  for (long i = 0; i < n; ++i) fmpq_sub_si(fmpq_mat_entry(a, i, i), fmpq_mat_entry(a, i, i), 1);
  for (long i = 0; i < n; ++i) fmpq_one(fmpq_mat_entry(a, n - 1, i));
  fmpq_one(fmpq_mat_entry(b, n - 1, 0));
  if (!fmpq_mat_solve(x, a, b)) return 1;
  for (long i = 0; i < n; ++i) {
    fmpq_print(fmpq_mat_entry(x, i, 0));
    std::putchar('\n');
  }
  fmpq_clear(p);
  fmpq_mat_clear(x);
  fmpq_mat_clear(b);
  fmpq_mat_clear(a);
  return 0;
}
