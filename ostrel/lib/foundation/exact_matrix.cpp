/*
 * Keeps exact matrices as sparse rows whose entries point into a table of distinct values, filled
 * through a builder that sorts the entries, sums repeats and drops zeros. Powers leave that form:
 * all entries go over one common denominator, repeated squaring multiplies and reduces these
 * integer forms, and the result alone is turned back into rationals. The total variation functions
 * stay with the integer form of a power and measure its rows against a distribution, taking the
 * power from a fresh computation or from a cache of squarings that grows as larger exponents are
 * asked for.
 */
#include "foundation/exact_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>

#include "foundation/exact_size_limit.hpp"
#include "foundation/invalid_argument.hpp"

namespace Exact_matrix {

namespace {

constexpr const char* not_square = "Matrix must be square.";
constexpr const char* not_stochastic =
    "Transition matrix entries must be nonnegative and every row must sum exactly to one.";
constexpr const char* distribution_length =
    "Distribution must contain one exact rational probability per matrix row.";
constexpr const char* distribution_values =
    "Distribution must be nonnegative and sum exactly to one.";
constexpr const char* row_index = "Starting-state index must identify a matrix row.";
constexpr const char* row_values = "Selected matrix row must be an exact probability distribution.";

// A static object, so that a `const tick&` can be bound to it without building a function for each
// call.
const tick& no_tick() {
  static const tick nothing = [] {};
  return nothing;
}

// Zero numerators count as one bit, which cannot change the maximum because the denominator
// already has at least one.
std::uint64_t max_bits(const integer_form& f) {
  std::uint64_t bits = mpz_sizeinbase(f.denominator.get_mpz_t(), 2);
  for (const mpz_class& v : f.numerators)
    bits = std::max<std::uint64_t>(bits, mpz_sizeinbase(v.get_mpz_t(), 2));
  return bits;
}

// Refuses a product whose raw entries could outgrow the size bound, before allocating them.
void check_product_size(const integer_form& a, const integer_form& b) {
  std::uint64_t n = a.n;
  Exact_size_limit::check(n, n, Exact_size_limit::product_entry_bits(max_bits(a), max_bits(b), n));
}

}  // namespace

t::t() : storage_(std::make_shared<const storage>()) {}

namespace {

// Marks a free slot. `value` throws before a position could reach this number, so no stored
// position is mistaken for it.
constexpr std::uint32_t empty_slot = std::numeric_limits<std::uint32_t>::max();

// Mixes the sign and limb counts with the lowest limb of each part, so large values cost no more
// than small ones. Values that differ only in higher limbs collide, which is harmless because
// `find` compares in full. The last shift brings high bits down to where the slot mask looks.
std::size_t hash_of(const Exact_rational::t& q) {
  const mpz_srcptr num = q.num().get_mpz_t(), den = q.den().get_mpz_t();
  std::size_t h = static_cast<std::size_t>(num->_mp_size) * 0x9e3779b97f4a7c15ull ^ static_cast<std::size_t>(den->_mp_size);
  // A zero numerator has no limb to read; a denominator is at least one and so has its lowest
  // limb.
  if (num->_mp_size != 0) h = (h ^ num->_mp_d[0]) * 0xff51afd7ed558ccdull;
  h = (h ^ den->_mp_d[0]) * 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 29);
}

}  // namespace

// The slot count must stay a power of two, since `find` uses size minus one as a bit mask; it
// starts at 16 and only doubles.
t::builder::builder(std::size_t n) : n_(n), slots_(16, empty_slot) {}

void t::builder::reserve(std::size_t entries) { added_.reserve(entries); }

// Linear probing that ends at the slot holding `q` or at the free slot where it belongs. It
// terminates because `value` keeps at least half of the slots free.
std::size_t t::builder::find(const Exact_rational::t& q) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash_of(q) & mask;
  while (slots_[at] != empty_slot && values_[slots_[at]] != q) at = (at + 1) & mask;
  return at;
}

// Gives equal values one shared position, so a matrix with few distinct entries stores each of
// them once. Positions stay valid for the builder's life because values are appended and never
// removed.
std::uint32_t t::builder::value(const Exact_rational::t& q) {
  std::size_t at = find(q);
  if (slots_[at] != empty_slot) return slots_[at];
  if (values_.size() >= std::numeric_limits<std::uint32_t>::max() - 1) throw std::length_error("matrix with too many values");
  values_.push_back(q);
  // The ninth value makes 18 > 16 and doubles the table to 32 slots. The slot found above then
  // means nothing under the new mask, so all values, the new one included, are placed again.
  if (2 * values_.size() > slots_.size()) {
    slots_.assign(2 * slots_.size(), empty_slot);
    for (std::uint32_t k = 0; k < values_.size(); ++k) slots_[find(values_[k])] = k;
  } else {
    slots_[at] = static_cast<std::uint32_t>(values_.size() - 1);
  }
  return static_cast<std::uint32_t>(values_.size() - 1);
}

// Accepts entries in any order, repeats of a cell and zero values, all of which `finish` settles.
// The position must come from `value` of the same builder. The range check comes before the
// indices are narrowed to 32 bits.
void t::builder::add(std::size_t i, std::size_t j, std::uint32_t value_position) {
  if (i >= n_ || j >= n_) throw std::out_of_range("Exact_matrix.builder: entry outside the matrix");
  added_.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), value_position});
}

t t::builder::finish() && {
  // The entries by row (counting them first), then each row by column with its repeats summed.
  std::vector<std::size_t> starts(n_ + 1, 0);
  // A counting sort by row. Entries in rows 0, 2, 0 of a matrix of order 3 give counts {0, 2, 0,
  // 1} and then starts {0, 2, 2, 3}, so row 1 is the empty range from 2 to 2.
  for (const added& a : added_) ++starts[a.row + 1];
  for (std::size_t i = 0; i < n_; ++i) starts[i + 1] += starts[i];
  std::vector<std::pair<std::uint32_t, std::uint32_t>> by_row(added_.size());  // (column, value)
  {
    // A moving copy of the row starts; `starts` itself must survive, as the loop below takes the
    // row bounds from it.
    std::vector<std::size_t> fill(starts.begin(), starts.end() - 1);
    for (const added& a : added_) by_row[fill[a.row]++] = {a.column, a.value};
    // Swapping with an empty vector gives the memory back at once, where `clear` would keep the
    // capacity.
    std::vector<added>().swap(added_);
  }
  // The entries kept are written back over the ones read, which run ahead of them.
  auto s = std::make_shared<storage>();
  s->starts.reserve(n_ + 1);
  std::size_t kept = 0;
  mpq_class sum;
  for (std::size_t i = 0; i < n_; ++i) {
    const auto first = by_row.begin() + static_cast<long>(starts[i]), last = by_row.begin() + static_cast<long>(starts[i + 1]);
    const auto by_column = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Rows that were added in column order, as a dense matrix or the product code delivers them,
    // skip the sort.
    if (!std::is_sorted(first, last, by_column)) std::stable_sort(first, last, by_column);
    for (auto k = first; k != last;) {
      const std::uint32_t j = k->first;
      std::uint32_t position = k->second;
      // Only a repeated column needs arithmetic. The inner loop has already moved `k` past the
      // whole group, so 1/2 and -1/2 in one cell cancel and the `continue` drops the cell.
      if (k + 1 != last && (k + 1)->first == j) {
        sum = 0;
        for (; k != last && k->first == j; ++k) sum += values_[k->second].gmp();
        if (sgn(sum) == 0) continue;
        position = value(Exact_rational::t::of_canonical(sum));
      } else {
        ++k;
        if (Exact_rational::is_zero(values_[position])) continue;
      }
      by_row[kept++] = {j, position};
    }
    s->starts.push_back(kept);
  }
  // Entries hold addresses of values, so these are taken only once the values lie in their final
  // storage: the sums above may still have appended to `values_`.
  s->values = std::move(values_);
  s->entries.reserve(kept);
  for (std::size_t k = 0; k < kept; ++k) s->entries.push_back({by_row[k].first, &s->values[by_row[k].second]});
  t m;
  m.storage_ = std::move(s);
  return m;
}

// A short row stands for one with trailing zeros. A nonzero beyond the order makes `add` throw,
// while a zero there is skipped unseen.
t t::adopt(const rows& square_rows) {
  builder b(square_rows.size());
  for (std::size_t i = 0; i < square_rows.size(); ++i) {
    const row& r = square_rows[i];
    for (std::size_t j = 0; j < r.size(); ++j)
      if (!Exact_rational::is_zero(r[j])) b.add(i, j, b.value(r[j]));
  }
  return std::move(b).finish();
}

// Takes the rows by value and frees each one after reading it, so that the input and the builder's
// copy are not both held in full. Cells may be unsorted, repeated or zero.
t t::adopt_nonzeros(std::vector<std::vector<cell>> rows) {
  builder b(rows.size());
  std::size_t total = 0;
  for (const auto& r : rows) total += r.size();
  b.reserve(total);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const cell& c : rows[i]) b.add(i, c.column, b.value(c.value));
    std::vector<cell>().swap(rows[i]);
  }
  return std::move(b).finish();
}

// The binary search relies on the ascending columns that `finish` leaves. The reference points
// into the matrix's storage or to the shared zero, so it must not outlive the matrix's storage.
// The row index is not checked here; `get` checks both.
const Exact_rational::t& t::at(std::size_t i, std::size_t j) const {
  auto r = nonzeros(i);
  auto found = std::lower_bound(r.begin(), r.end(), j,
                                [](const entry& e, std::size_t column) { return e.column < column; });
  return found != r.end() && found->column == j ? *found->value : Exact_rational::zero();
}

// Terms that name the same column are added up by the builder: (0, 1/3) and (0, 1/6) in one row
// become the single entry 1/2.
t sum_terms(std::vector<std::vector<term>> terms) {
  t::builder b(terms.size());
  std::size_t total = 0;
  for (const auto& row : terms) total += row.size();
  b.reserve(total);
  for (std::size_t i = 0; i < terms.size(); ++i) {
    for (const auto& [j, q] : terms[i]) b.add(i, j, b.value(q));
    std::vector<term>().swap(terms[i]);
  }
  return std::move(b).finish();
}

// Reports a ragged input as an error value, before `adopt` could read a short row as padded with
// zeros. An empty input passes as the matrix of order zero.
Result::t<t> of_square_array(const rows& input) {
  std::size_t n = input.size();
  for (const row& r : input)
    if (r.size() != n) return Result::error(std::string(not_square));
  return t::adopt(input);
}

// Columns without a stored entry keep the default value of the rational type, which has to be
// zero.
rows to_array_copy(const t& m) {
  std::size_t n = m.order();
  rows out(n, row(n));
  for (std::size_t i = 0; i < n; ++i)
    for (const entry& e : m.nonzeros(i)) out[i][e.column] = *e.value;
  return out;
}

std::size_t dimension(const t& m) { return m.order(); }

const Exact_rational::t& get(const t& m, std::size_t i, std::size_t j) {
  if (i >= m.order() || j >= m.order()) throw std::out_of_range("Exact_matrix.get: index outside the matrix");
  return m.at(i, j);
}

t identity(std::size_t n) {
  std::vector<std::vector<cell>> r(n);
  for (std::size_t i = 0; i < n; ++i) r[i].push_back({i, Exact_rational::one()});
  return t::adopt_nonzeros(std::move(r));
}

namespace {

// Sums per column of one row, touching only the columns that receive a term.
class row_accumulator {
 public:
  // Between calls, `touched_` is true for exactly the columns listed in `columns_`, and the sums
  // of all others are zero. This lets one accumulator serve many rows without clearing n sums each
  // time.
  explicit row_accumulator(std::size_t n) : sums_(n), touched_(n, false) {}
  void add_product(std::size_t j, const mpq_class& x, const mpq_class& y) {
    if (!touched_[j]) {
      touched_[j] = true;
      columns_.push_back(j);
    }
    // The product goes through a member so that its memory is reused from one term to the next.
    term_ = x * y;
    sums_[j] += term_;
  }
  // The nonzero sums in ascending column order; leaves the accumulator empty.
  std::vector<cell> take() {
    std::sort(columns_.begin(), columns_.end());
    std::vector<cell> out;
    for (std::size_t j : columns_) {
      // A sum can cancel to zero although its column was touched, so it is tested again. It is
      // copied and then reset, which keeps the slot ready for the next row.
      if (sgn(sums_[j]) != 0) out.push_back({j, Exact_rational::t::of_canonical(sums_[j])});
      sums_[j] = 0;
      touched_[j] = false;
    }
    columns_.clear();
    return out;
  }

 private:
  std::vector<mpq_class> sums_;
  std::vector<bool> touched_;
  std::vector<std::size_t> columns_;
  mpq_class term_;
};

}  // namespace

// Row i of the product is the sum of the rows k of `b`, each scaled by a(i, k), so zeros of either
// factor cost nothing. The columns of `a` serve as row numbers of `b`, hence both must have the
// same order.
t multiply(const t& a, const t& b) {
  std::size_t n = a.order();
  std::vector<std::vector<cell>> c(n);
  row_accumulator acc(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (const entry& x : a.nonzeros(i))
      for (const entry& y : b.nonzeros(x.column)) acc.add_product(y.column, x.value->gmp(), y.value->gmp());
    c[i] = acc.take();
  }
  return t::adopt_nonzeros(std::move(c));
}

Exact_rational::t row_sum(std::span<const Exact_rational::t> r) { return Exact_rational::sum(r); }

bool is_probability_vector(std::span<const Exact_rational::t> r) {
  for (const auto& x : r)
    if (Exact_rational::sign(x) < 0) return false;
  return Exact_rational::is_one(row_sum(r));
}

namespace {

// Whether the row's entries, all nonnegative, sum to one, worked out in machine words: over the
// common denominator d of the entries their numerators must sum to d. Nothing when an entry or
// d does not fit 62 bits.
std::optional<bool> row_sums_to_one_in_words(std::span<const entry> row) {
  // Keeping d below 2^62 bounds each term of the second loop by 2^62 · 2^64 = 2^126, and the
  // running sum never exceeds d when a term is added, so 128 bits suffice.
  constexpr std::uint64_t limit = std::uint64_t{1} << 62;
  std::uint64_t d = 1;
  for (const entry& e : row) {
    const mpz_srcptr den = e.value->den().get_mpz_t();
    if (!mpz_fits_ulong_p(den) || !mpz_fits_ulong_p(e.value->num().get_mpz_t())) return std::nullopt;
    const std::uint64_t q = mpz_get_ui(den);
    // The least common multiple, dividing first. For 1/2, 1/3, 1/6, d goes 1, 2, 6, 6 and the
    // scaled numerators 3 + 2 + 1 give 6 = d.
    const auto common = static_cast<unsigned __int128>(d / std::gcd(d, q)) * q;
    if (common >= limit) return std::nullopt;
    d = static_cast<std::uint64_t>(common);
  }
  unsigned __int128 sum = 0;
  for (const entry& e : row) {
    sum += static_cast<unsigned __int128>(d / mpz_get_ui(e.value->den().get_mpz_t())) * mpz_get_ui(e.value->num().get_mpz_t());
    if (sum > d) return false;  // every term is nonnegative
  }
  return sum == d;
}

}  // namespace

Result::t<t> validate_stochastic(const t& m) {
  if (m.order() == 0) return Result::error(std::string(not_stochastic));
  // Zeros neither count in a sum nor are negative, so the stored entries decide each row. A row
  // sums to one when, over the common denominator d of its entries, its numerators sum to d.
  mpz_class d, sum, scale;
  for (std::size_t i = 0; i < m.order(); ++i) {
    const auto row = m.nonzeros(i);
    // The word-sized test needs nonnegative entries. A row with a negative one goes on to the loop
    // below, which rejects it; a row too large for words goes there as well and is decided in big
    // integers.
    if (std::all_of(row.begin(), row.end(), [](const entry& e) { return Exact_rational::sign(*e.value) >= 0; })) {
      if (const auto one = row_sums_to_one_in_words(row)) {
        if (!*one) return Result::error(std::string(not_stochastic));
        continue;
      }
    }
    d = 1;
    for (const entry& e : m.nonzeros(i)) {
      if (Exact_rational::sign(*e.value) < 0) return Result::error(std::string(not_stochastic));
      // The divisibility test spares an lcm when the denominator already divides d, as it does
      // when a row repeats its denominators.
      if (!mpz_divisible_p(d.get_mpz_t(), e.value->den().get_mpz_t())) {
        mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), e.value->den().get_mpz_t());
      }
    }
    sum = 0;
    for (const entry& e : m.nonzeros(i)) {
      // Exact division is valid because d is by now a multiple of each denominator in the row. A
      // row without entries has sum 0 against d = 1 and is refused.
      mpz_divexact(scale.get_mpz_t(), d.get_mpz_t(), e.value->den().get_mpz_t());
      mpz_addmul(sum.get_mpz_t(), scale.get_mpz_t(), e.value->num().get_mpz_t());
    }
    if (sum != d) return Result::error(std::string(not_stochastic));
  }
  return m;
}

Result::t<row> validate_distribution(std::size_t n, std::span<const Exact_rational::t> v) {
  if (v.size() != n) return Result::error(std::string(distribution_length));
  if (!is_probability_vector(v)) return Result::error(std::string(distribution_values));
  return row(v.begin(), v.end());
}

// The sign is tested before the cast, which would turn a negative index into a huge one. The row
// is checked in its own right, so the matrix need not have been validated before.
Result::t<row> extract_probability_row(const t& m, long i) {
  if (i < 0 || static_cast<std::size_t>(i) >= m.order()) return Result::error(std::string(row_index));
  row r(m.order());
  for (const entry& e : m.nonzeros(static_cast<std::size_t>(i))) r[e.column] = *e.value;
  if (!is_probability_vector(r)) return Result::error(std::string(row_values));
  return r;
}

// Multiplies a row vector from the left: (1/2, 1/2) with rows (1, 0) and (1/2, 1/2) gives (3/4,
// 1/4). Elements of `v` beyond the order are ignored, and nothing requires it to be a
// distribution.
row advance(std::span<const Exact_rational::t> v, const t& m) {
  std::size_t n = m.order();
  if (v.size() < n) throw std::out_of_range("Exact_matrix.advance: vector shorter than the matrix");
  std::vector<mpq_class> acc(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (Exact_rational::is_zero(v[i])) continue;  // adds exact zeros only
    for (const entry& e : m.nonzeros(i)) acc[e.column] += v[i].gmp() * e.value->gmp();
  }
  row out;
  out.reserve(n);
  for (auto& x : acc) out.push_back(Exact_rational::t::of_canonical(std::move(x)));
  return out;
}

row evolve(std::span<const Exact_rational::t> v, const t& m, long k) {
  return evolve_z(v, m, mpz_class(k));
}

// Forms the matrix power first and applies it once, so the number of products grows with the bit
// length of k and not with k. A negative k throws from `power_z` unless the matrix is empty.
row evolve_z(std::span<const Exact_rational::t> v, const t& m, const mpz_class& k) {
  return advance(v, power_z({}, m, k));
}

// ---- Integer forms

mpz_class gcd(const mpz_class& a, const mpz_class& b) {
  mpz_class g;
  mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
  return g;
}

mpz_class lcm(const mpz_class& a, const mpz_class& b) {
  // Returning early also keeps a zero gcd, that of 0 and 0, from becoming the divisor below.
  if (sgn(a) == 0 || sgn(b) == 0) return 0;
  mpz_class q;
  mpz_divexact(q.get_mpz_t(), a.get_mpz_t(), gcd(a, b).get_mpz_t());
  return abs(q * b);
}

// Divides the denominator and all numerators by their joint gcd, which keeps numbers from growing
// needlessly through repeated products: {2, 4, 0, 6} over 6 becomes {1, 2, 0, 3} over 3. It also
// records the nonzero columns of each row. It ticks 2n times whatever the gcd is, a count the
// progress total depends on.
integer_form normalize_integer(std::size_t n, std::vector<mpz_class> numerators,
                               mpz_class denominator, const tick& tick) {
  integer_form f;
  f.n = n;
  f.support.resize(n);
  mpz_class g = denominator;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j)
      if (sgn(numerators[i * n + j]) != 0) f.support[i].push_back(j);
    // Once the gcd is one it cannot change, so the search stops while the support is still
    // collected for the remaining rows.
    for (std::size_t j = 0; j < n && g != 1; ++j)
      mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), numerators[i * n + j].get_mpz_t());
    tick();
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (g > 1)
      for (std::size_t j = 0; j < n; ++j) {
        mpz_class& v = numerators[i * n + j];
        mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), g.get_mpz_t());
      }
    tick();
  }
  if (g > 1) mpz_divexact(denominator.get_mpz_t(), denominator.get_mpz_t(), g.get_mpz_t());
  f.numerators = std::move(numerators);
  f.denominator = std::move(denominator);
  return f;
}

namespace {

// The common denominator of m's entries, one tick a row.
mpz_class common_denominator(const t& m, const tick& tick) {
  mpz_class l = 1;
  for (std::size_t i = 0; i < m.order(); ++i) {
    // Denominators of one, or equal to the current result, cannot change it and skip the lcm.
    for (const entry& e : m.nonzeros(i))
      if (e.value->den() != 1 && e.value->den() != l) l = lcm(l, e.value->den());
    tick();
  }
  return l;
}

// Entry e over the common denominator l.
void scaled_numerator(mpz_class& out, const entry& e, const mpz_class& l) {
  // `l` must be a multiple of the entry's denominator, as exact division gives garbage otherwise.
  // 5/6 over 12 becomes 2 · 5 = 10.
  mpz_divexact(out.get_mpz_t(), l.get_mpz_t(), e.value->den().get_mpz_t());
  out *= e.value->num();
}

// The gcd of l and every numerator of m over l: what the integer form is reduced by.
mpz_class integer_form_content(const t& m, const mpz_class& l) {
  mpz_class g = l, scaled;
  for (std::size_t i = 0; i < m.order() && g != 1; ++i)
    for (const entry& e : m.nonzeros(i)) {
      scaled_numerator(scaled, e, l);
      mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), scaled.get_mpz_t());
      if (g == 1) break;
    }
  return g;
}

}  // namespace

// Fills a dense row-major array of n² numerators, leaving unstored cells at zero. With the pass
// for the denominator and the two in `normalize_integer` it ticks 4n times.
integer_form integer_representation(const t& m, const tick& tick) {
  std::size_t n = m.order();
  const mpz_class l = common_denominator(m, tick);
  std::vector<mpz_class> numerators(n * n);
  mpz_class scale;
  for (std::size_t i = 0; i < n; ++i) {
    for (const entry& e : m.nonzeros(i)) {
      scaled_numerator(scale, e, l);
      numerators[i * n + e.column] = scale;
    }
    tick();
  }
  return normalize_integer(n, std::move(numerators), l, tick);
}

// Reaches the same reduced form as `integer_representation` but holds the stored entries alone,
// without the n² array. `starts` receives the end of each row as it is completed.
sparse_integer_form sparse_integer_representation(const t& m) {
  sparse_integer_form f;
  const mpz_class l = common_denominator(m, no_tick());
  const mpz_class g = integer_form_content(m, l);
  mpz_divexact(f.denominator.get_mpz_t(), l.get_mpz_t(), g.get_mpz_t());
  f.starts.reserve(m.order() + 1);
  f.cells.reserve(m.nonzero_count());
  for (std::size_t i = 0; i < m.order(); ++i) {
    for (const entry& e : m.nonzeros(i)) {
      f.cells.push_back({e.column, mpz_class()});
      mpz_class& v = f.cells.back().numerator;
      scaled_numerator(v, e, l);
      mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), g.get_mpz_t());
    }
    f.starts.push_back(f.cells.size());
  }
  return f;
}

// Measures the reduced integer form without building it, one scratch number at a time. The result
// agrees with `max_bits` on the dense form, whose extra zeros never exceed the denominator's
// length.
std::uint64_t integer_form_bits(const t& m) {
  const mpz_class l = common_denominator(m, no_tick());
  const mpz_class g = integer_form_content(m, l);
  mpz_class v;
  mpz_divexact(v.get_mpz_t(), l.get_mpz_t(), g.get_mpz_t());
  std::uint64_t bits = mpz_sizeinbase(v.get_mpz_t(), 2);
  for (std::size_t i = 0; i < m.order(); ++i)
    for (const entry& e : m.nonzeros(i)) {
      scaled_numerator(v, e, l);
      mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), g.get_mpz_t());
      bits = std::max<std::uint64_t>(bits, mpz_sizeinbase(v.get_mpz_t(), 2));
    }
  return bits;
}

bool square_within_size(const t& m) {
  const std::uint64_t n = m.order(), bits = integer_form_bits(m);
  return Exact_size_limit::within(n, n, Exact_size_limit::product_entry_bits(bits, bits, n));
}

// Exponents 0 and 1 need no product. For larger ones this tests the first squaring before the
// integer form is allocated; later products are tested one by one in `multiply_rows`.
void check_power_size(const t& m, const mpz_class& e) {
  if (e >= 2 && !square_within_size(m)) throw Exact_size_limit::exceeded();
}

Exact_rational::t row_total_variation(std::span<const entry> row, std::span<const Exact_rational::t> pi) {
  // ½ Σ_j |row_j − π_j| with Σ_j π_j = 1: the columns outside the row add π_j each.
  mpq_class sum = 1, term;
  // The sum starts as if every column were outside the row, then each stored column trades its π_j
  // for the true difference. Row (1/2, 1/2, 0) against (1/2, 1/4, 1/4) goes 1, 1/2, 1/2 and yields
  // 1/4.
  for (const entry& e : row) {
    const mpq_class& p = pi[e.column].gmp();
    term = e.value->gmp() - p;
    sum += abs(term);
    sum -= p;
  }
  return Exact_rational::t::of_canonical(sum / 2);
}

// Handles the powers that need no multiplication: zero steps compares the unit rows of the
// identity, and any other value of `steps` uses `m` itself, so callers should pass 0 or 1.
Exact_rational::t maximum_total_variation_unpowered(const t& m, int steps, std::span<const Exact_rational::t> pi) {
  Exact_rational::t best = Exact_rational::zero();
  for (std::size_t i = 0; i < m.order(); ++i) {
    const entry unit{i, &Exact_rational::one()};
    Exact_rational::t d = steps == 0 ? row_total_variation({&unit, 1}, pi) : row_total_variation(m.nonzeros(i), pi);
    if (d > best) best = std::move(d);
  }
  return best;
}

integer_form identity_integer(std::size_t n) {
  integer_form f;
  f.n = n;
  f.numerators.assign(n * n, mpz_class(0));
  f.support.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    f.numerators[i * n + i] = 1;
    f.support[i] = {i};
  }
  return f;
}

// Counts the scalar products the sparse loop would do. It reaches n³ only when both supports are
// full wherever they are used, and then the dense loop is taken.
bool prefers_sparse(const integer_form& a, const integer_form& b) {
  std::uint64_t work = 0;
  for (std::size_t i = 0; i < a.n; ++i)
    for (std::size_t k : a.support[i]) work += b.support[k].size();
  std::uint64_t n = a.n;
  return work < n * n * n;
}

integer_form multiply_integer(const integer_form& a, const integer_form& b, const tick& tick) {
  return prefers_sparse(a, b) ? multiply_integer_sparse(a, b, tick)
                              : multiply_integer_dense(a, b, tick);
}

namespace {

// c := a·b row by row, with `columns_of(i)` giving the k to visit in row i of a and
// `targets_of(k)` the j to visit in row k of b; then the joint reduction.
template <class Columns, class Targets>
integer_form multiply_rows(const integer_form& a, const integer_form& b, const tick& tick,
                           Columns columns_of, Targets targets_of) {
  // Must come before the n² allocation and the multiplication, so that an oversized product is
  // refused while it is still cheap.
  check_product_size(a, b);
  std::size_t n = a.n;
  std::vector<mpz_class> c(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k : columns_of(i)) {
      const mpz_class& x = a.at(i, k);
      for (std::size_t j : targets_of(k))
        mpz_addmul(c[i * n + j].get_mpz_t(), x.get_mpz_t(), b.at(k, j).get_mpz_t());
    }
    tick();
  }
  return normalize_integer(n, std::move(c), a.denominator * b.denominator, tick);
}

}  // namespace

integer_form multiply_integer_sparse(const integer_form& a, const integer_form& b,
                                     const tick& tick) {
  // The lambdas return references, since returning by value would copy a support list for every
  // row visited.
  return multiply_rows(
      a, b, tick, [&](std::size_t i) -> const auto& { return a.support[i]; },
      [&](std::size_t k) -> const auto& { return b.support[k]; });
}

integer_form multiply_integer_dense(const integer_form& a, const integer_form& b,
                                    const tick& tick) {
  // One list of all indices serves both as the columns of `a` and as the targets in `b`, which
  // makes the shared loop dense.
  std::vector<std::size_t> all(a.n);
  for (std::size_t j = 0; j < a.n; ++j) all[j] = j;
  auto every = [&](std::size_t) -> const auto& { return all; };
  return multiply_rows(a, b, tick, every, every);
}

// Counts the products of the squaring loop: one per set bit after the first, and one squaring per
// bit after the first. For 13, binary 1101, that is 2 + 3 = 5.
long multiplication_count_z(const mpz_class& e) {
  if (sgn(e) <= 0) return 0;
  long ones = static_cast<long>(mpz_popcount(e.get_mpz_t()));
  long bits = static_cast<long>(mpz_sizeinbase(e.get_mpz_t(), 2));
  return std::max(0L, ones - 1) + std::max(0L, bits - 1);
}

// ---- Powers

power_work::power_work(progress_callback progress, long total)
    : total(total), progress_(std::move(progress)) {}

// Calls back only when the whole percentage changes, so frequent ticks stay cheap. The final
// report skips that test and sends exactly 1.0. `total` has to be positive, as it is the divisor.
void power_work::report(bool final) {
  if (!progress_) return;
  double fraction =
      final ? 1.0 : std::min(1.0, static_cast<double>(completed) / static_cast<double>(total));
  long percent = static_cast<long>(std::floor(fraction * 100.0));
  if (!final && percent == last_percent_) return;
  last_percent_ = percent;
  progress_(fraction);
}

void power_work::tick() {
  ++completed;
  report(false);
}

// Sets the count to the total, so completion is reported whatever number of ticks came before.
void power_work::finish() {
  completed = total;
  report(true);
}

// Leaves the power in `result` of the returned work object, which the caller goes on ticking while
// it converts the result. The exponent must be at least one: for zero the loop does not run and
// `result` stays empty.
std::unique_ptr<power_work> fresh_power_representation(const progress_callback& progress,
                                                       const t& m, const mpz_class& e) {
  check_power_size(m, e);
  long n = static_cast<long>(m.order());
  long c = multiplication_count_z(e);
  // Each product ticks 3n times, n for its rows and 2n for the reduction. The remaining 5n are 4n
  // for the integer form and n left for the caller. The lower bound of one keeps the fraction
  // defined.
  auto work = std::make_unique<power_work>(progress, std::max(1L, n * (3 * c + 5)));
  power_work* w = work.get();
  tick step = [w] { w->tick(); };
  w->report(false);
  integer_form base = integer_representation(m, step);
  mpz_class rest = e;
  while (sgn(rest) > 0) {
    // Bits are used from the lowest up. For e = 5 the result takes the base, the base is squared
    // twice, and the result is then multiplied by the fourth power.
    if (mpz_odd_p(rest.get_mpz_t()))
      w->result = w->result ? multiply_integer(*w->result, base, step) : base;
    rest >>= 1;
    // The guard saves a last squaring that nobody would use, and which could exceed the size bound
    // although the wanted power does not.
    if (sgn(rest) > 0) base = multiply_integer(base, base, step);
  }
  return work;
}

t power_z(const progress_callback& progress, const t& m, const mpz_class& e) {
  std::size_t n = m.order();
  // The empty matrix is settled before the sign of the exponent is looked at, so here a negative
  // exponent does not throw.
  if (n == 0) {
    if (progress) progress(1.0);
    return t();
  }
  if (sgn(e) == 0) {
    if (progress) progress(0.0);
    t unit = identity(n);
    if (progress) progress(1.0);
    return unit;
  }
  if (sgn(e) < 0) throw Invalid_argument("Exact_matrix.power_z: negative exponent");
  auto work = fresh_power_representation(progress, m, e);
  const integer_form& r = *work->result;
  std::vector<std::vector<cell>> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j : r.support[i]) out[i].push_back({j, Exact_rational::make_exn(r.at(i, j), r.denominator)});
    // These are the n ticks that the planned total reserves for turning rows back into rationals.
    work->tick();
  }
  work->finish();
  return t::adopt_nonzeros(std::move(out));
}

// ---- Power caches

power_cache create_power_cache(const t& m) {
  return power_cache{m, {integer_representation(m, no_tick())}};
}

// powers[b] holds the matrix raised to 2^b, beginning with the matrix itself at b = 0, so each new
// element is the square of the last.
void ensure_cached_power(power_cache& cache, std::size_t k) {
  while (cache.powers.size() <= k)
    cache.powers.push_back(multiply_integer(cache.powers.back(), cache.powers.back(), no_tick()));
}

// Multiplies the cached squarings named by the set bits of e; e = 6 uses powers[1] and powers[2].
// Squarings made on the way stay in the cache for later calls, whereas the combined product is not
// kept. e must not be negative.
integer_form cached_power_representation(power_cache& cache, const mpz_class& e) {
  if (sgn(e) == 0) return identity_integer(cache.matrix.order());
  std::optional<integer_form> acc;
  std::size_t bits = mpz_sizeinbase(e.get_mpz_t(), 2);
  for (std::size_t b = 0; b < bits; ++b) {
    ensure_cached_power(cache, b);
    if (mpz_tstbit(e.get_mpz_t(), b))
      acc = acc ? multiply_integer(*acc, cache.powers[b], no_tick()) : cache.powers[b];
  }
  // The highest bit of a positive e is set, so `acc` holds a value by the end of the loop.
  return std::move(*acc);
}

// ---- Total variation of powers

std::pair<std::vector<mpz_class>, mpz_class> stationary_integer(
    std::span<const Exact_rational::t> pi) {
  // Puts the vector over one denominator: (1/2, 1/3, 1/6) becomes (3, 2, 1) with l = 6.
  mpz_class l = 1;
  for (const auto& x : pi) {
    if (!mpz_divisible_p(l.get_mpz_t(), x.den().get_mpz_t())) l = lcm(l, x.den());
  }
  std::vector<mpz_class> s;
  s.reserve(pi.size());
  mpz_class scale;
  for (const auto& x : pi) {
    mpz_divexact(scale.get_mpz_t(), l.get_mpz_t(), x.den().get_mpz_t());
    s.push_back(x.num() * scale);
  }
  return {std::move(s), std::move(l)};
}

// Works without fractions: |r/d - s/l| equals |r·l - s·d| / (d·l), and the factor ½ doubles the
// denominator. Row (3, 1) over 4 against (1/2, 1/2) gives 2 + 2 = 4 over 16, that is 1/4. The
// parts are left unreduced.
total_variation_parts maximum_total_variation_parts(const integer_form& r,
                                                    std::span<const Exact_rational::t> pi) {
  auto [s, l] = stationary_integer(pi);
  const mpz_class& d = r.denominator;
  mpz_class best = 0, acc, diff;
  std::vector<mpz_class> sd(s.size());
  // These products do not depend on the row, so they are formed once and not n times.
  for (std::size_t j = 0; j < s.size(); ++j) sd[j] = s[j] * d;
  for (std::size_t i = 0; i < r.n; ++i) {
    acc = 0;
    for (std::size_t j = 0; j < r.n; ++j) {
      diff = r.at(i, j) * l - sd[j];
      mpz_abs(diff.get_mpz_t(), diff.get_mpz_t());
      acc += diff;
    }
    if (acc > best) best = acc;
  }
  return {std::move(best), 2 * d * l};
}

Exact_rational::t maximum_total_variation(const integer_form& r,
                                          std::span<const Exact_rational::t> pi) {
  auto parts = maximum_total_variation_parts(r, pi);
  return Exact_rational::make_exn(parts.best, parts.denominator);
}

// A progress callback takes precedence over the cache: the power is then computed afresh, and the
// cache is neither read, extended nor compared with `m`. Returns nothing only when the cache is
// used and belongs to another matrix.
std::optional<integer_form> power_representation_for_tv(const progress_callback& progress,
                                                        power_cache* cache, const t& m,
                                                        long steps) {
  std::size_t n = m.order();
  if (steps == 0) {
    if (progress) {
      progress(0.0);
      progress(1.0);
    }
    return identity_integer(n);
  }
  if (progress) {
    auto work = fresh_power_representation(progress, m, mpz_class(steps));
    // No rationals are built here, so the ticks planned for that conversion are made up before
    // finishing.
    for (std::size_t i = 0; i < n; ++i) work->tick();
    work->finish();
    return std::move(*work->result);
  }
  if (cache) {
    // Compares identity, not contents, so an equal matrix built separately does not match the
    // cache.
    if (!cache->matrix.same_object(m)) return std::nullopt;
    return cached_power_representation(*cache, mpz_class(steps));
  }
  return std::move(*fresh_power_representation({}, m, mpz_class(steps))->result);
}

namespace {

// The common gate of the two public functions below, run before any power is computed. It checks
// the length of `pi` but not that it is a distribution.
Result::t<integer_form> tv_power(const progress_callback& progress, power_cache* cache,
                                 const t& m, long steps, std::span<const Exact_rational::t> pi) {
  if (steps < 0) return Result::error(std::string("Matrix exponent must be nonnegative."));
  if (pi.size() != m.order())
    return Result::error(std::string("Stationary distribution must match the matrix order."));
  if (m.order() == 0) return Result::error(std::string("Matrix must be nonempty."));
  auto r = power_representation_for_tv(progress, cache, m, steps);
  if (!r) return Result::error(std::string("Power cache belongs to a different matrix."));
  return std::move(*r);
}

}  // namespace

Result::t<Exact_rational::t> maximum_total_variation_power(const progress_callback& progress,
                                                           power_cache* cache, const t& m,
                                                           long steps,
                                                           std::span<const Exact_rational::t> pi) {
  auto r = tv_power(progress, cache, m, steps, pi);
  if (!r) return Result::error(r.error());
  return maximum_total_variation(r.value(), pi);
}

// Gives -1, 0 or 1 as the maximum is below, equal to or above `epsilon`.
Result::t<int> maximum_total_variation_power_compare(const progress_callback& progress,
                                                     power_cache* cache, const t& m, long steps,
                                                     std::span<const Exact_rational::t> pi,
                                                     const Exact_rational::t& epsilon) {
  auto r = tv_power(progress, cache, m, steps, pi);
  if (!r) return Result::error(r.error());
  auto parts = maximum_total_variation_parts(r.value(), pi);
  // Cross-multiplying positive denominators keeps the order and avoids reducing the fraction. For
  // 4/16 against 1/5 it compares 20 with 16. The next line folds the result to a sign, as `cmp`
  // promises only that.
  int c = cmp(parts.best * epsilon.den(), epsilon.num() * parts.denominator);
  return (c > 0) - (c < 0);
}

}  // namespace Exact_matrix
