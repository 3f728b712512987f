#pragma once
// The bridge between the exact core and the native kernel over FLINT: four accelerated
// operations (evolve, solve, power, mixing comparison), each one request text to the kernel
// and one response text back, answering or declining (nothing), so that the caller computes
// the value itself. `install` registers them; the bridge also counts accepted answers, which
// every worker response reports as `backendCalls`.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/mixing.hpp"
#include "foundation/exact_backend.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace Native_product_flint {

// What a progress callback threw while the kernel was running.
struct Progress_callback_error {
  std::exception_ptr error;
};

// Registers evolve, solve and power with `Exact_backend`, then the mixing accelerator.
void install();

std::optional<Exact_backend::vector> evolve_vector(std::span<const Exact_rational::t> v, const Exact_matrix::t& p,
                                                   const mpz_class& k);
std::optional<Exact_backend::vector> solve_linear_system(const Exact_linear_system::matrix& a,
                                                         std::span<const Exact_rational::t> b);
// The same solve for a system held by its nonzero entries, which goes once its request is
// written.
std::optional<Exact_backend::vector> solve_sparse_system(Exact_matrix::t a, std::span<const Exact_rational::t> b);
// Matrices of at least this order decline powers, which the exact core then computes: a
// native answer carries an extended gcd and three decimal texts per entry, and these cost more
// than FLINT's faster products save (`ostrel_exact_kernel_bench`: the exact path is faster from
// 8 states on, for exponents from 16 to 100, up to the sizes the exact size bound admits).
inline constexpr std::size_t native_power_order_limit = 8;

// A failing progress callback's own error propagates; every other failure declines, and so do
// matrices of `native_power_order_limit` states or more.
std::optional<Exact_backend::proven_matrix> power_matrix(const Exact_matrix::t& p, const mpz_class& k,
                                                         const Exact_matrix::progress_callback& progress);
std::optional<Mixing::accelerator> mixing_factory(const Exact_matrix::rows& p,
                                                  const std::vector<Exact_rational::t>& target,
                                                  const Exact_rational::t& epsilon);

std::uint64_t call_count();
void set_checkpoint(std::function<void()> checkpoint);
bool fits_native_ulong(const mpz_class& z);

// ---- Text protocol

struct response_cursor {
  std::vector<std::string> tokens;
  std::size_t position = 0;
};

// Split at single spaces, empty pieces dropped.
std::vector<std::string> tokens(const std::string& text);
response_cursor cursor(std::vector<std::string> tokens);
// Each throws Invalid_argument "native FLINT response ended early" when no token is left.
std::string next(response_cursor& c);
long next_int(response_cursor& c);
double next_float(response_cursor& c);
Exact_rational::t rational(response_cursor& c);
// Reads the progress section: a count, then that many fractions handed to `progress`.
void emit_progress(const Exact_matrix::progress_callback& progress, response_cursor& c);

std::vector<std::string> rational_fields(const Exact_rational::t& q);
std::vector<std::string> array_fields(std::span<const Exact_rational::t> v);
std::vector<std::string> matrix_fields(const Exact_matrix::rows& p);

// Sends one request; returns the cursor after the status, and the status. An "error" status
// throws Invalid_argument "native FLINT rejected request: <reason>", except that a computation
// over the size bound throws `Exact_size_limit::exceeded`: the exact path would only meet the
// same bound again.
std::pair<response_cursor, std::string> request(const Exact_matrix::progress_callback& progress,
                                                const std::vector<std::string>& fields);

}  // namespace Native_product_flint
