// Exact linear solves and matrix powers: the exact core, the same through the accelerated
// backend (native kernel over its text protocol, with the exact check of solutions), and FLINT
// called directly on the same matrices.

#include <benchmark/benchmark.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/exact_backend.hpp"
#include "foundation/exact_linear_system.hpp"
#include "foundation/exact_matrix.hpp"
#include "native_product/native_product_flint.hpp"

namespace {

// Sixteen has a single set bit, so the binary powering in BM_FlintPower makes four squarings and
// never multiplies two different powers together.
constexpr long power_exponent = 16;

// A dense random stochastic matrix: row i has weights 1..9 over their sum.
Exact_matrix::t stochastic(std::size_t n, unsigned seed) {
  // A fixed seed repeats the matrix from run to run. The solve benchmarks all use seed 7 and the
  // power benchmarks seed 3, so at equal n their timings refer to the same input.
  std::mt19937_64 random(seed);
  Exact_matrix::rows rows(n);
  for (auto& row : rows) {
    std::vector<long> w(n);
    long total = 0;
    // The total grows as the weights are drawn. Weights are at least 1, so no entry is zero and
    // the total can serve as a denominator: weights 2, 9 and 4 give 2/15, 9/15 and 4/15.
    for (auto& x : w) total += x = 1 + static_cast<long>(random() % 9);
    for (long x : w) row.push_back(Exact_rational::make(x, total).value());
  }
  return Exact_matrix::of_square_array(rows).value();
}

// A nonsingular system with small rational coefficients: (I − P/2) x = b.
std::pair<Exact_linear_system::matrix, Exact_linear_system::vector> system(std::size_t n) {
  // Rows of P sum to 1, so in each row of I − P/2 the diagonal exceeds the sum of the other
  // entries' sizes by exactly 1/2. This strict dominance is what makes the system nonsingular for
  // any seed.
  Exact_linear_system::matrix a = Exact_matrix::to_array_copy(stochastic(n, 7));
  Exact_linear_system::vector b;
  for (std::size_t i = 0; i < n; ++i) {
    // The whole row is scaled before the identity is added; the other order would halve the
    // identity too. A diagonal entry of 1/5 becomes −1/10 and then 9/10.
    for (auto& x : a[i]) x = Exact_rational::make(-1, 2).value() * x;
    a[i][i] = a[i][i] + Exact_rational::one();
    b.push_back(Exact_rational::make(static_cast<long>(i % 5) + 1, 3).value());
  }
  return {a, b};
}

void BM_ExactSolve(benchmark::State& state) {
  auto [a, b] = system(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Exact_linear_system::solve({}, a, b));
}

void BM_BackendSolve(benchmark::State& state) {
  // Installed ahead of the timed loop, so setting up the kernel is not part of the measured solve.
  Native_product_flint::install();
  auto [a, b] = system(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Exact_backend::solve_linear_system({}, a, b));
}

void BM_FlintSolve(benchmark::State& state) {
  slong n = state.range(0);
  auto [a, b] = system(static_cast<std::size_t>(n));
  fmpq_mat_t fa, fb, fx;
  fmpq_mat_init(fa, n, n);
  // The right side and the solution are n × 1 matrices, the shape `fmpq_mat_solve` expects for one
  // system.
  fmpq_mat_init(fb, n, 1);
  fmpq_mat_init(fx, n, 1);
  for (slong i = 0; i < n; ++i) {
    // Entries are converted through their GMP form once, before timing starts, so the loop
    // measures FLINT's solve alone.
    for (slong j = 0; j < n; ++j) fmpq_set_mpq(fmpq_mat_entry(fa, i, j), a[i][j].gmp().get_mpq_t());
    fmpq_set_mpq(fmpq_mat_entry(fb, i, 0), b[i].gmp().get_mpq_t());
  }
  // The solve leaves fa and fb unchanged and overwrites fx, so each iteration repeats the same
  // work without a reset.
  for (auto _ : state) benchmark::DoNotOptimize(fmpq_mat_solve(fx, fa, fb));
  fmpq_mat_clear(fa);
  fmpq_mat_clear(fb);
  fmpq_mat_clear(fx);
}

void BM_ExactPower(benchmark::State& state) {
  Exact_matrix::t p = stochastic(static_cast<std::size_t>(state.range(0)), 3);
  for (auto _ : state) benchmark::DoNotOptimize(Exact_matrix::power_z({}, p, power_exponent));
}

// The power as the engine computes it: the registry, whose native bridge declines from
// `native_power_order_limit` states on.
void BM_BackendPower(benchmark::State& state) {
  Native_product_flint::install();
  Exact_matrix::t p = stochastic(static_cast<std::size_t>(state.range(0)), 3);
  for (auto _ : state) benchmark::DoNotOptimize(Exact_backend::power_matrix({}, p, power_exponent));
}

// The kernel's power request at any size, with the answer's entries read as the bridge reads them.
void BM_NativeKernelPower(benchmark::State& state) {
  namespace N = Native_product_flint;
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  // The command, order and exponent precede the matrix entries. The list is built once and only
  // read in the loop, so composing it is not timed.
  std::vector<std::string> fields{"power", std::to_string(n), std::to_string(power_exponent), "0"};
  for (auto& f : N::matrix_fields(Exact_matrix::to_array_copy(stochastic(n, 3)))) fields.push_back(std::move(f));
  for (auto _ : state) {
    // The answer is consumed in order through c: progress is handled first, then the entries row
    // by row, so these steps cannot be exchanged.
    auto [c, status] = N::request({}, fields);
    N::emit_progress({}, c);
    Exact_backend::proven_matrix out(n, std::vector<Exact_backend::proven_entry>(n));
    for (auto& row : out)
      for (auto& entry : row)
        for (auto& text : entry) text = N::next(c);
    benchmark::DoNotOptimize(out);
  }
}

// P^k over one common denominator with fmpz_mat_mul and a joint gcd reduction per product.
void BM_FlintPower(benchmark::State& state) {
  slong n = state.range(0);
  Exact_matrix::integer_form f = Exact_matrix::integer_representation(stochastic(static_cast<std::size_t>(n), 3), [] {});
  fmpz_mat_t base, result, scratch;
  fmpz_t d_base, d_result, g;
  fmpz_mat_init(base, n, n);
  fmpz_mat_init(result, n, n);
  fmpz_mat_init(scratch, n, n);
  fmpz_init(d_base);
  fmpz_init(d_result);
  fmpz_init(g);
  // Divides the matrix and its denominator by their joint gcd, which keeps the numbers small
  // without changing the fraction. Entries 4 and 6 over 10 have content 2, and gcd(2, 10) = 2
  // leaves 2 and 3 over 5.
  auto reduce = [&](fmpz_mat_t m, fmpz_t d) {
    fmpz_mat_content(g, m);
    fmpz_gcd(g, g, d);
    // A gcd of one would change nothing, and zero must not reach the exact divisions.
    if (!fmpz_is_one(g) && !fmpz_is_zero(g)) {
      fmpz_mat_scalar_divexact_fmpz(m, m, g);
      fmpz_divexact(d, d, g);
    }
  };
  for (auto _ : state) {
    // The loop below squares base in place, so P has to be loaded again in every iteration, and
    // this copying is timed.
    for (slong i = 0; i < n; ++i)
      for (slong j = 0; j < n; ++j) fmpz_set_mpz(fmpz_mat_entry(base, i, j), f.at(i, j).get_mpz_t());
    fmpz_set_mpz(d_base, f.denominator.get_mpz_t());
    bool have = false;
    // Reads the exponent from its lowest bit while base runs through P, P², P⁴ and so on. For k =
    // 5, result starts as P, the zero bit is skipped, and P · P⁴ gives P⁵.
    for (long k = power_exponent;;) {
      if (k & 1) {
        if (have) {
          fmpz_mat_mul(scratch, result, base);
          fmpz_mat_swap(scratch, result);
          fmpz_mul(d_result, d_result, d_base);
          reduce(result, d_result);
        } else {
          // The first set bit copies base, which saves a product with the identity.
          fmpz_mat_set(result, base);
          fmpz_set(d_result, d_base);
          have = true;
        }
      }
      k >>= 1;
      // Leaving before the squaring avoids computing a last, largest power that no bit would use.
      if (k == 0) break;
      fmpz_mat_mul(scratch, base, base);
      // Swapping exchanges the two matrices without copying entries; the old base becomes scratch
      // for the next product.
      fmpz_mat_swap(scratch, base);
      fmpz_mul(d_base, d_base, d_base);
      reduce(base, d_base);
    }
    benchmark::DoNotOptimize(fmpz_mat_entry(result, 0, 0));
  }
  fmpz_mat_clear(base);
  fmpz_mat_clear(result);
  fmpz_mat_clear(scratch);
  fmpz_clear(d_base);
  fmpz_clear(d_result);
  fmpz_clear(g);
}

}  // namespace

BENCHMARK(BM_ExactSolve)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackendSolve)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlintSolve)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactPower)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackendPower)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeKernelPower)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlintPower)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
