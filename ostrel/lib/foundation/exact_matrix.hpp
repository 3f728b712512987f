#pragma once
// Square matrices of exact rationals: transition matrices and what the chain model does with
// them directly (validation, one step and k steps of a distribution), exact powers through an
// integer form over one common denominator, and total-variation distances of powers.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"

namespace Exact_matrix {

using row = std::vector<Exact_rational::t>;
using rows = std::vector<row>;

// Receives the completed fraction in [0, 1]; an empty function means no progress reports.
// Whatever it throws abandons the computation.
using progress_callback = std::function<void(double)>;

// One stored entry of a row: its column and its value, never zero, which the matrix holds
// once among its values (an entry names it, so that entries of equal values share it).
struct entry {
  std::size_t column = 0;
  const Exact_rational::t* value = nullptr;
};

// An entry as it is handed to the matrix: its column and its value.
struct cell {
  std::size_t column = 0;
  Exact_rational::t value;
};

// An immutable square matrix that holds only its nonzero entries, row by row in ascending
// column order, so a chain costs memory and row walks in its edges rather than in n². Copies
// share their entries; `same_object` tells whether two handles are the very same matrix (power
// caches are bound to one matrix by identity).
class t {
 public:
  // Row i of a matrix: an entry by column (zero when none is stored), or the stored entries.
  class row_view {
   public:
    row_view(const t& m, std::size_t i) : m_(&m), i_(i) {}
    const Exact_rational::t& operator[](std::size_t j) const { return m_->at(i_, j); }
    std::size_t size() const { return m_->order(); }
    std::span<const entry> nonzeros() const { return m_->nonzeros(i_); }

   private:
    const t* m_;
    std::size_t i_;
  };

  t();
  // Takes rows that the caller knows to be square; keeps their nonzero entries.
  static t adopt(const rows& square_rows);
  // Takes the nonzero entries of each row of an n×n matrix (n = number of rows), in ascending
  // column order with every column below n and every value nonzero.
  static t adopt_nonzeros(std::vector<std::vector<cell>> rows);

  // A matrix made entry by entry, each distinct value kept once: an entry names its value by
  // the position `value` gave it, so that the entries of a chain whose edges share a few
  // probabilities cost a few words each. Entries of the same row and column add up, and a zero
  // sum is not stored.
  class builder {
   public:
    explicit builder(std::size_t n);
    // The value's position, the value added when it is new.
    std::uint32_t value(const Exact_rational::t& q);
    // Room for this many entries.
    void reserve(std::size_t entries);
    void add(std::size_t i, std::size_t j, std::uint32_t value_position);
    t finish() &&;

   private:
    struct added {
      std::uint32_t row, column, value;
    };
    std::size_t find(const Exact_rational::t& q) const;
    std::size_t n_;
    std::vector<Exact_rational::t> values_;
    std::vector<std::uint32_t> slots_;  // open addressing over values_, empty_slot when free
    std::vector<added> added_;
  };

  std::size_t order() const { return storage_->starts.size() - 1; }
  std::size_t nonzero_count() const { return storage_->entries.size(); }
  std::span<const entry> nonzeros(std::size_t i) const {
    const auto& s = *storage_;
    return {s.entries.data() + s.starts[i], s.entries.data() + s.starts[i + 1]};
  }
  // Entry (i, j), zero when none is stored; i and j must lie inside the matrix.
  const Exact_rational::t& at(std::size_t i, std::size_t j) const;
  row_view operator[](std::size_t i) const { return {*this, i}; }
  bool same_object(const t& other) const { return storage_ == other.storage_; }

 private:
  struct storage {
    storage() = default;
    storage(const storage&) = delete;  // the entries point into `values`
    storage& operator=(const storage&) = delete;
    std::vector<std::size_t> starts{0};  // row i holds entries[starts[i] .. starts[i + 1])
    std::vector<entry> entries;
    std::vector<Exact_rational::t> values;
  };
  std::shared_ptr<const storage> storage_;
};

// Column and weight of one term of a row.
using term = std::pair<std::size_t, Exact_rational::t>;
// The n×n matrix (n = number of rows) whose entry (i, j) is the sum of the weights that row i
// lists for column j; columns must lie below n. Zero sums are not stored.
t sum_terms(std::vector<std::vector<term>> terms);

Result::t<t> of_square_array(const rows& input);
rows to_array_copy(const t& m);
std::size_t dimension(const t& m);
// Throws std::out_of_range outside the matrix.
const Exact_rational::t& get(const t& m, std::size_t i, std::size_t j);
t identity(std::size_t n);
t multiply(const t& a, const t& b);

Result::t<row> extract_probability_row(const t& m, long i);
Result::t<t> validate_stochastic(const t& m);
Result::t<row> validate_distribution(std::size_t n, std::span<const Exact_rational::t> v);
Exact_rational::t row_sum(std::span<const Exact_rational::t> r);
// True when no entry is negative and the entries sum to exactly one.
bool is_probability_vector(std::span<const Exact_rational::t> r);

// v·P; v needs at least n entries (std::out_of_range otherwise), extra entries are ignored.
row advance(std::span<const Exact_rational::t> v, const t& m);
// v·P^k through `power_z` without progress; never accelerated.
row evolve(std::span<const Exact_rational::t> v, const t& m, long k);
row evolve_z(std::span<const Exact_rational::t> v, const t& m, const mpz_class& k);

// P^e. Reports 0 first and exactly 1 last, at most once per whole percent in between.
// A negative e throws Invalid_argument (except for the empty matrix); a result that would
// outgrow `Exact_size_limit` throws `Exact_size_limit::exceeded`.
t power_z(const progress_callback& progress, const t& m, const mpz_class& e);

// ---- Integer forms: the matrix as numerators over one common denominator.

struct integer_form {
  std::size_t n = 0;
  std::vector<mpz_class> numerators;  // row-major n×n
  mpz_class denominator{1};
  std::vector<std::vector<std::size_t>> support;  // nonzero columns per row, ascending

  const mpz_class& at(std::size_t i, std::size_t j) const { return numerators[i * n + j]; }
};

// Called once per row processed; advances a progress counter or does nothing.
using tick = std::function<void()>;

mpz_class gcd(const mpz_class& a, const mpz_class& b);
mpz_class lcm(const mpz_class& a, const mpz_class& b);
integer_form normalize_integer(std::size_t n, std::vector<mpz_class> numerators,
                               mpz_class denominator, const tick& tick);
integer_form integer_representation(const t& m, const tick& tick);
integer_form identity_integer(std::size_t n);
// True when the sparse product does fewer multiply-adds than the dense n³.
bool prefers_sparse(const integer_form& a, const integer_form& b);
integer_form multiply_integer(const integer_form& a, const integer_form& b, const tick& tick);
integer_form multiply_integer_sparse(const integer_form& a, const integer_form& b,
                                     const tick& tick);
integer_form multiply_integer_dense(const integer_form& a, const integer_form& b,
                                    const tick& tick);
long multiplication_count_z(const mpz_class& e);

// The state of one power computation: its result and the progress accounting that the
// caller finishes (n ticks of closing work, then the final report).
class power_work {
 public:
  power_work(progress_callback progress, long total);
  void tick();
  void report(bool final);
  void finish();  // completed := total, report(true)

  std::optional<integer_form> result;
  long completed = 0;
  long total = 1;

 private:
  progress_callback progress_;
  long last_percent_ = -1;
};

// P^e for e ≥ 1, with the first report already made and all but the last n ticks spent.
std::unique_ptr<power_work> fresh_power_representation(const progress_callback& progress,
                                                       const t& m, const mpz_class& e);

// The squarings P, P², P⁴, … of one matrix, grown on demand.
struct power_cache {
  t matrix;
  std::vector<integer_form> powers;  // powers[k] = P^(2^k)
};

power_cache create_power_cache(const t& m);
void ensure_cached_power(power_cache& cache, std::size_t k);
integer_form cached_power_representation(power_cache& cache, const mpz_class& e);

// ---- Sizes known before the work, and the integer form as stored entries.

// The integer form of m kept as its stored entries, row by row: the same numerators and common
// denominator as `integer_representation`, in memory proportional to the entries, not to n².
struct sparse_integer_form {
  struct cell {
    std::size_t column = 0;
    mpz_class numerator;
  };
  std::vector<std::size_t> starts{0};  // row i holds cells[starts[i] .. starts[i + 1])
  std::vector<cell> cells;
  mpz_class denominator{1};

  std::size_t order() const { return starts.size() - 1; }
  std::span<const cell> row(std::size_t i) const {
    return {cells.data() + starts[i], cells.data() + starts[i + 1]};
  }
};
sparse_integer_form sparse_integer_representation(const t& m);

// The bits of the largest number of m's integer form, found from its stored entries without
// holding that form.
std::uint64_t integer_form_bits(const t& m);
// Whether P·P, the first product of every power P^e with e ≥ 2, stays within the size bound.
bool square_within_size(const t& m);
// Throws `Exact_size_limit::exceeded` when e ≥ 2 and P·P would pass the size bound: such a
// power is refused from the sizes alone, before any n × n form is built.
void check_power_size(const t& m, const mpz_class& e);

// ‖row − π‖_TV for a probability row given by its stored entries (a row of P, or the single
// entry of a point mass), in time proportional to those entries.
Exact_rational::t row_total_variation(std::span<const entry> row, std::span<const Exact_rational::t> pi);
// max_i ‖P^t(i, ·) − π‖_TV for t = 0 or 1, from the stored entries alone.
Exact_rational::t maximum_total_variation_unpowered(const t& m, int steps, std::span<const Exact_rational::t> pi);

// ---- Total variation of powers: d(t) = max_i ½ Σ_j |P^t[i][j] − π[j]|.

struct total_variation_parts {
  mpz_class best;
  mpz_class denominator;  // d(t) = best / denominator
};

// (s, L) with π[j] = s[j] / L.
std::pair<std::vector<mpz_class>, mpz_class> stationary_integer(
    std::span<const Exact_rational::t> pi);
total_variation_parts maximum_total_variation_parts(const integer_form& r,
                                                    std::span<const Exact_rational::t> pi);
Exact_rational::t maximum_total_variation(const integer_form& r,
                                          std::span<const Exact_rational::t> pi);
// The integer form of P^t; nothing when a cache bound to another matrix is all there is.
std::optional<integer_form> power_representation_for_tv(const progress_callback& progress,
                                                        power_cache* cache, const t& m,
                                                        long steps);
Result::t<Exact_rational::t> maximum_total_variation_power(const progress_callback& progress,
                                                           power_cache* cache, const t& m,
                                                           long steps,
                                                           std::span<const Exact_rational::t> pi);
// The sign of d(t) − ε, by cross-multiplication.
Result::t<int> maximum_total_variation_power_compare(const progress_callback& progress,
                                                     power_cache* cache, const t& m, long steps,
                                                     std::span<const Exact_rational::t> pi,
                                                     const Exact_rational::t& epsilon);

}  // namespace Exact_matrix
