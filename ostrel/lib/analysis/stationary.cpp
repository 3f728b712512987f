#include "analysis/stationary.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <ranges>

#include "chain/validated_chain.hpp"
#include "foundation/exact_backend.hpp"
#include "foundation/sparse_linear_system.hpp"

namespace Stationary {

Exact_rational::t sum(const vector& v) { return Exact_rational::sum(v); }

namespace {

// Σ over `sources` (repeats counted) of s_i·P[i][j] equals s_j for every j in `columns`, the
// sums kept as fractions: each term over its row's small denominator.
template <class Sources, class Columns>
bool balances_as_fractions(const Exact_matrix::t& p, const Sources& sources, const Columns& columns,
                           const std::vector<mpz_class>& s) {
  std::vector<mpq_class> inflow(p.order());
  mpq_class term;
  for (const auto i : sources) {
    const mpz_class& weight = s[static_cast<std::size_t>(i)];
    if (sgn(weight) == 0) continue;
    for (const auto& e : p.nonzeros(static_cast<std::size_t>(i))) {
      mpz_mul(term.get_num_mpz_t(), weight.get_mpz_t(), e.value->num().get_mpz_t());
      term.get_den() = e.value->den();
      term.canonicalize();
      inflow[e.column] += term;
    }
  }
  for (const auto j : columns) {
    const auto& in = inflow[static_cast<std::size_t>(j)];
    if (in.get_den() != 1 || in.get_num() != s[static_cast<std::size_t>(j)]) return false;
  }
  return true;
}

// Σ over `sources` (repeats counted) of π_i·P[i][j] equals π_j for every j in `columns`. With π
// over one common denominator, π = s / L, this is Σ s_i·P[i][j] = s_j. Row i of P is m_i / D_i
// over the common denominator D_i of its entries; with D the common multiple of the sources'
// D_i and w_i = s_i·(D / D_i), it is Σ w_i·m_ij = s_j·D, in whole numbers: one large product
// per row and no gcd per term. When D is much longer than L (rows of unrelated denominators),
// the sums are kept as fractions instead.
template <class Sources, class Columns>
bool balances(const Exact_matrix::t& p, const Sources& sources, const Columns& columns, const vector& pi) {
  const auto [s, common] = Exact_matrix::stationary_integer(pi);
  const auto row = [](auto i) { return static_cast<std::size_t>(i); };
  std::vector<mpz_class> row_denominator(p.order());  // 0 until the row is met
  mpz_class d = 1;
  for (const auto i : sources) {
    mpz_class& di = row_denominator[row(i)];
    if (sgn(s[row(i)]) == 0 || di != 0) continue;
    di = 1;
    for (const auto& e : p.nonzeros(row(i))) {
      if (!mpz_divisible_p(di.get_mpz_t(), e.value->den().get_mpz_t())) {
        mpz_lcm(di.get_mpz_t(), di.get_mpz_t(), e.value->den().get_mpz_t());
      }
    }
    if (!mpz_divisible_p(d.get_mpz_t(), di.get_mpz_t())) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), di.get_mpz_t());
  }
  if (mpz_sizeinbase(d.get_mpz_t(), 2) > mpz_sizeinbase(common.get_mpz_t(), 2) + 64) {
    return balances_as_fractions(p, sources, columns, s);
  }
  std::vector<mpz_class> inflow(p.order());
  mpz_class w, m;
  for (const auto i : sources) {
    if (sgn(s[row(i)]) == 0) continue;
    const mpz_class& di = row_denominator[row(i)];
    mpz_divexact(w.get_mpz_t(), d.get_mpz_t(), di.get_mpz_t());
    w *= s[row(i)];
    for (const auto& e : p.nonzeros(row(i))) {
      mpz_divexact(m.get_mpz_t(), di.get_mpz_t(), e.value->den().get_mpz_t());
      m *= e.value->num();
      mpz_addmul(inflow[e.column].get_mpz_t(), w.get_mpz_t(), m.get_mpz_t());
    }
  }
  for (const auto j : columns) {
    if (inflow[row(j)] != s[row(j)] * d) return false;
  }
  return true;
}

// The same test and π's sum of one, for a nonnegative π, in machine words: π over its common
// denominator L as s / L, every row of the sources over the common denominator of its entries,
// all within 62 bits, the inflows summed in 128. Nothing when a number is wider: the rational
// test then decides.
template <class Sources, class Columns>
std::optional<bool> balances_in_words(const Exact_matrix::t& p, const Sources& sources, const Columns& columns,
                                      const vector& pi) {
  using wide = unsigned __int128;
  constexpr std::uint64_t limit = std::uint64_t{1} << 62;
  const auto word = [](const mpz_class& z, std::uint64_t& out) {
    if (!mpz_fits_ulong_p(z.get_mpz_t())) return false;
    out = mpz_get_ui(z.get_mpz_t());
    return out < limit;
  };
  const auto lcm = [&](std::uint64_t a, std::uint64_t b, std::uint64_t& out) {
    const wide l = static_cast<wide>(a / std::gcd(a, b)) * b;
    out = static_cast<std::uint64_t>(l);
    return l < limit;
  };
  std::uint64_t common = 1, d = 0;
  for (const auto& x : pi) {
    if (!word(x.den(), d) || !lcm(common, d, common)) return std::nullopt;
  }
  std::vector<std::uint64_t> weight(pi.size());
  wide total = 0;
  std::uint64_t numerator = 0;
  for (std::size_t i = 0; i < pi.size(); ++i) {
    if (!word(pi[i].num(), numerator) || !word(pi[i].den(), d)) return std::nullopt;
    const wide w = static_cast<wide>(numerator) * (common / d);
    if (w >= limit) return std::nullopt;
    weight[i] = static_cast<std::uint64_t>(w);
    total += w;
  }
  if (total != common) return false;
  const auto row = [](auto i) { return static_cast<std::size_t>(i); };
  std::vector<std::uint64_t> row_denominator(p.order(), 0);  // 0 until the row is met
  std::uint64_t all_rows = 1;
  for (const auto i : sources) {
    std::uint64_t& di = row_denominator[row(i)];
    if (weight[row(i)] == 0 || di != 0) continue;
    di = 1;
    for (const auto& e : p.nonzeros(row(i))) {
      if (!word(e.value->den(), d) || !lcm(di, d, di)) return std::nullopt;
    }
    if (!lcm(all_rows, di, all_rows)) return std::nullopt;
  }
  std::vector<wide> inflow(p.order(), 0);
  for (const auto i : sources) {
    if (weight[row(i)] == 0) continue;
    const std::uint64_t di = row_denominator[row(i)];
    const wide w = static_cast<wide>(weight[row(i)]) * (all_rows / di);
    if (w >= limit) return std::nullopt;
    for (const auto& e : p.nonzeros(row(i))) {
      if (!word(e.value->num(), numerator) || !word(e.value->den(), d)) return std::nullopt;
      const wide m = static_cast<wide>(numerator) * (di / d);
      wide& into = inflow[e.column];
      if (m >= limit || __builtin_add_overflow(into, w * m, &into)) return std::nullopt;
    }
  }
  for (const auto j : columns) {
    if (inflow[row(j)] != static_cast<wide>(weight[row(j)]) * all_rows) return false;
  }
  return true;
}

}  // namespace

bool is_stationary(const Validated_chain::t& chain, const vector& pi) {
  const auto& p = Validated_chain::matrix(chain);
  const std::size_t n = p.order();
  if (pi.size() != n) return false;
  for (const auto& x : pi) {
    if (!Exact_rational::is_nonnegative(x)) return false;
  }
  if (!Exact_rational::is_one(sum(pi))) return false;
  const auto every = std::views::iota(std::size_t{0}, n);
  return balances(p, every, every, pi);
}

bool is_valid_for_class(const Validated_chain::t& chain, const std::vector<int>& members,
                        const vector& pi) {
  const auto& p = Validated_chain::matrix(chain);
  const int n = static_cast<int>(p.order());
  std::vector<bool> marked(n, false);
  for (int i : members) {
    if (i >= 0 && i < n) marked[i] = true;
  }
  if (static_cast<int>(pi.size()) != n) return false;
  for (int i = 0; i < n; ++i) {
    if (!Exact_rational::is_nonnegative(pi[i])) return false;
    if (!marked[i] && !Exact_rational::is_zero(pi[i])) return false;
  }
  for (int i : members) {
    if (i < 0 || i >= n) return false;
    for (const auto& e : p.nonzeros(i)) {
      if (!marked[e.column]) return false;
    }
  }
  if (const auto in_words = balances_in_words(p, members, members, pi)) return *in_words;
  if (!Exact_rational::is_one(sum(pi))) return false;
  return balances(p, members, members, pi);
}

namespace {

// The stationary row of a large sparse class: the balance equations of all states but the last,
// with the last state's weight fixed at one, solved sparsely and then scaled to sum one. Without
// one of its states an irreducible class has nonsingular balance equations, and whenever these
// have a solution of nonzero sum the system with the normalisation in place of the last balance
// equation is nonsingular too, with this scaled solution as its own. Nothing when the sparse
// elimination does not pay or finds no such solution; the dense solve then decides.
// The balance equations of the class's states but the last, with the last state's weight fixed
// at one, each times the common denominator of its coefficients, when all of them are integers
// of at most 31 bits: equation r holds the transitions into state s_r from the class's states.
std::optional<Sparse_linear_system::word_system> balance_words(const Validated_chain::t& chain, const std::vector<int>& s,
                                                               const std::vector<std::size_t>& position) {
  const auto& p = Validated_chain::matrix(chain);
  const auto& into = Validated_chain::topology(chain).predecessors();
  const std::size_t k = s.size();
  const std::size_t last = k - 1;
  constexpr std::uint64_t limit = std::uint64_t{1} << 31;
  const auto word = [](const mpz_class& z) { return mpz_fits_slong_p(z.get_mpz_t()) ? mpz_get_si(z.get_mpz_t()) : LONG_MAX; };
  Sparse_linear_system::word_system w;
  w.starts.reserve(last + 1);
  struct term {
    std::uint32_t column;
    std::int64_t numerator;
    std::uint64_t denominator;
  };
  std::vector<term> terms;
  std::vector<std::pair<std::uint32_t, std::int64_t>> row;
  for (std::size_t r = 0; r < last; ++r) {
    const auto target = static_cast<std::size_t>(s[r]);
    terms.clear();
    std::uint64_t common = 1;
    bool diagonal = false;
    for (const std::size_t from : into[target]) {
      const std::size_t c = position[from];
      if (c >= k) continue;
      const Exact_rational::t& q = p.at(from, target);
      const long numerator = word(q.num()), denominator = word(q.den());
      if (numerator >= static_cast<long>(limit) || denominator >= static_cast<long>(limit)) return std::nullopt;
      const auto d = static_cast<std::uint64_t>(denominator);
      common = common / std::gcd(common, d) * d;
      if (common >= limit) return std::nullopt;
      terms.push_back({static_cast<std::uint32_t>(c), numerator, d});
      diagonal = diagonal || c == r;
    }
    row.clear();
    std::int64_t rhs = 0;
    const auto scaled = [&](const term& t) { return t.numerator * static_cast<std::int64_t>(common / t.denominator); };
    for (const term& t : terms) {
      if (t.column == last) rhs = -scaled(t);
      else row.emplace_back(t.column, scaled(t) - (t.column == r ? static_cast<std::int64_t>(common) : 0));
    }
    if (!diagonal) row.emplace_back(static_cast<std::uint32_t>(r), -static_cast<std::int64_t>(common));
    std::sort(row.begin(), row.end());
    for (const auto& [column, value] : row) {
      if (value != 0) w.add(column, value);
    }
    w.end_row(rhs);
  }
  return w;
}

// The class's stationary row from the weights y of its states (the last one's y is one), y_r the
// numerators over one common denominator: π_r = y_r / Σ y. Nothing when Σ y is zero.
std::optional<vector> scaled_to_one(std::size_t n, const std::vector<int>& s, const Sparse_linear_system::integer_solution& y) {
  mpz_class total = y.denominator;
  for (const auto& x : y.numerators) total += x;
  if (sgn(total) == 0) return std::nullopt;
  vector pi(n);
  const auto share = [&](const mpz_class& x) {
    mpq_class q(x, total);
    q.canonicalize();
    return Exact_rational::t::of_canonical(std::move(q));
  };
  for (std::size_t r = 0; r < y.numerators.size(); ++r) pi[static_cast<std::size_t>(s[r])] = share(y.numerators[r]);
  pi[static_cast<std::size_t>(s.back())] = share(y.denominator);
  return pi;
}

std::optional<vector> solve_sparse_class(const Validated_chain::t& chain, const std::vector<int>& s,
                                         const std::vector<std::size_t>& position) {
  const auto& p = Validated_chain::matrix(chain);
  const std::size_t k = s.size();
  const std::size_t last = k - 1;
  std::size_t entries = last;
  for (std::size_t c = 0; c < last; ++c) {
    for (const auto& e : p.nonzeros(static_cast<std::size_t>(s[c]))) entries += position[e.column] < last;
  }
  if (!Sparse_linear_system::worth_trying(last, entries)) return std::nullopt;
  // Small weights: the equations in machine words, solved without rationals.
  if (const auto words = balance_words(chain, s, position)) {
    if (const auto y = Sparse_linear_system::solve_p_adic(*words, last * last / 4)) return scaled_to_one(p.order(), s, *y);
  }
  std::vector<std::vector<Exact_matrix::term>> terms(last);
  vector b(last);
  for (std::size_t r = 0; r < last; ++r) terms[r].emplace_back(r, -Exact_rational::one());
  for (std::size_t c = 0; c < k; ++c) {
    for (const auto& e : p.nonzeros(static_cast<std::size_t>(s[c]))) {
      const std::size_t r = position[e.column];
      if (r >= last) continue;
      if (c == last) b[r] -= *e.value;
      else terms[r].emplace_back(c, *e.value);
    }
  }
  auto y = Sparse_linear_system::solve_when_sparse(Exact_matrix::sum_terms(std::move(terms)), b);
  if (!y) return std::nullopt;
  y->push_back(Exact_rational::one());
  const auto total = Exact_rational::sum(*y);
  if (Exact_rational::is_zero(total)) return std::nullopt;
  vector pi(p.order());
  for (std::size_t r = 0; r < k; ++r) pi[static_cast<std::size_t>(s[r])] = *Exact_rational::div((*y)[r], total);
  return pi;
}

}  // namespace

Result::t<vector, failure> solve_closed_class(const Validated_chain::t& chain,
                                              const std::vector<int>& members) {
  std::vector<int> s = members;
  std::stable_sort(s.begin(), s.end());
  const std::size_t k = s.size();
  const auto& p = Validated_chain::matrix(chain);
  const int n = static_cast<int>(p.order());
  if (k == 0 || s.front() < 0 || s.back() >= n) return Result::error(failure::Stationary_unavailable);
  // A state listed twice gives two equal balance equations: no unique solution.
  if (std::adjacent_find(s.begin(), s.end()) != s.end()) return Result::error(failure::Stationary_unavailable);
  std::vector<std::size_t> position(static_cast<std::size_t>(n), k);
  for (std::size_t r = 0; r < k; ++r) position[static_cast<std::size_t>(s[r])] = r;
  if (auto pi = solve_sparse_class(chain, s, position)) {
    if (!is_valid_for_class(chain, s, *pi)) return Result::error(failure::Stationary_invalid);
    return std::move(*pi);
  }
  // Row r is the balance equation of state s_r; the last one gives way to normalisation.
  // The backend is handed the system by its nonzero entries (a dense copy of each coefficient
  // would be most of the memory beside its own), and its answer is proven by the class test.
  // Its unknowns are the class's weights each over its state's row denominator d_c (the common
  // denominator of the row's entries), π_c = d_c·y_c: column c times d_c makes every
  // coefficient an integer no larger than the row's weights, where the balance equations'
  // own rows mix every row's denominator (an elimination over their common multiple costs
  // several times as much).
  {
    Exact_matrix::t::builder system(k);
    std::vector<mpz_class> scale(k);
    mpq_class entry;
    for (std::size_t c = 0; c < k; ++c) {
      mpz_class& d = scale[c];
      d = 1;
      const auto row = p.nonzeros(static_cast<std::size_t>(s[c]));
      for (const auto& e : row) {
        if (!mpz_divisible_p(d.get_mpz_t(), e.value->den().get_mpz_t())) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), e.value->den().get_mpz_t());
      }
      const auto add = [&](std::size_t r, const mpq_class& q) {
        if (sgn(q) != 0) system.add(r, c, system.value(Exact_rational::t::of_canonical(q)));
      };
      bool diagonal = false;
      for (const auto& e : row) {
        const std::size_t r = position[e.column];
        if (r >= k - 1) continue;
        mpz_divexact(entry.get_num_mpz_t(), d.get_mpz_t(), e.value->den().get_mpz_t());
        entry.get_num() *= e.value->num();
        entry.get_den() = 1;
        if (r == c) {
          entry.get_num() -= d;
          diagonal = true;
        }
        add(r, entry);
      }
      if (c < k - 1 && !diagonal) add(c, -mpq_class(d));
      add(k - 1, mpq_class(d));
    }
    vector b(k);
    b[k - 1] = Exact_rational::one();
    if (auto solution = Exact_backend::solve_unchecked(std::move(system).finish(), b)) {
      vector pi(p.order());
      for (std::size_t r = 0; r < k; ++r) pi[s[r]] = (*solution)[r] * Exact_rational::of_integer(scale[r]);
      if (is_valid_for_class(chain, s, pi)) return pi;
    }
  }
  Exact_linear_system::matrix a(k, vector(k));
  vector b(k);
  for (std::size_t c = 0; c < k; ++c) {
    for (const auto& e : p.nonzeros(static_cast<std::size_t>(s[c]))) {
      if (position[e.column] < k) a[position[e.column]][c] = *e.value;
    }
  }
  for (std::size_t r = 0; r < k; ++r) a[r][r] -= Exact_rational::one();
  std::fill(a[k - 1].begin(), a[k - 1].end(), Exact_rational::one());
  b[k - 1] = Exact_rational::one();
  const auto solved = Exact_backend::solve_linear_system({}, a, b);
  const auto* unique = std::get_if<Exact_linear_system::unique>(&solved);
  if (!unique) return Result::error(failure::Stationary_unavailable);
  vector pi(p.order());
  for (std::size_t r = 0; r < k; ++r) pi[s[r]] = unique->solution[r];
  if (!is_valid_for_class(chain, s, pi)) return Result::error(failure::Stationary_invalid);
  return pi;
}

}  // namespace Stationary
