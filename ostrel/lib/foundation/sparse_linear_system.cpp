#include "foundation/sparse_linear_system.hpp"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <functional>
#include <queue>
#include <stdexcept>
#include <utility>

#include <flint/nmod.h>
#include <flint/ulong_extras.h>

namespace Sparse_linear_system {

namespace {

struct cell {
  std::size_t column;
  mpz_class value;
};
// One equation with integer coefficients: Σ value·x = rhs. Only its ratios matter, so it is
// kept primitive (the gcd of its coefficients and right side is one): an elimination step
// cross-multiplies two equations and divides once by the content, where rational entries would
// each take a gcd of their own.
struct equation {
  std::vector<cell> cells;
  mpz_class rhs;
};

void make_primitive(equation& e) {
  mpz_class g = e.rhs;
  for (const auto& c : e.cells) {
    if (g == 1) return;
    mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.value.get_mpz_t());
  }
  if (g == 1 || sgn(g) == 0) return;
  for (auto& c : e.cells) mpz_divexact(c.value.get_mpz_t(), c.value.get_mpz_t(), g.get_mpz_t());
  mpz_divexact(e.rhs.get_mpz_t(), e.rhs.get_mpz_t(), g.get_mpz_t());
}

// target := s·target − f·pivot beyond their leading entries (the pivot column's), where
// s/f = pivot's lead / target's lead in lowest terms, so the pivot column cancels; cancelled
// entries are dropped and `filled` receives the columns that target gains.
void eliminate(equation& target, const equation& pivot, std::vector<std::size_t>& filled) {
  mpz_class g, s, f;
  mpz_gcd(g.get_mpz_t(), pivot.cells.front().value.get_mpz_t(), target.cells.front().value.get_mpz_t());
  mpz_divexact(s.get_mpz_t(), pivot.cells.front().value.get_mpz_t(), g.get_mpz_t());
  mpz_divexact(f.get_mpz_t(), target.cells.front().value.get_mpz_t(), g.get_mpz_t());
  std::vector<cell> out;
  out.reserve(target.cells.size() + pivot.cells.size());
  auto t = target.cells.begin() + 1;
  auto p = pivot.cells.begin() + 1;
  while (t != target.cells.end() || p != pivot.cells.end()) {
    if (p == pivot.cells.end() || (t != target.cells.end() && t->column < p->column)) {
      t->value *= s;
      out.push_back(std::move(*t++));
      continue;
    }
    if (t == target.cells.end() || p->column < t->column) {
      filled.push_back(p->column);
      out.push_back({p->column, -f * p->value});
    } else {
      t->value *= s;
      mpz_submul(t->value.get_mpz_t(), f.get_mpz_t(), p->value.get_mpz_t());
      if (sgn(t->value) != 0) out.push_back(std::move(*t));
      ++t;
    }
    ++p;
  }
  target.cells = std::move(out);
  target.rhs *= s;
  mpz_submul(target.rhs.get_mpz_t(), f.get_mpz_t(), pivot.rhs.get_mpz_t());
  make_primitive(target);
}

// Equation i of A·x = b over the integers (times the common denominator of its coefficients
// and right side), with unknowns renumbered by `position` and in ascending order; primitive.
equation integer_equation(const Exact_matrix::t& a, std::span<const Exact_rational::t> b, std::size_t i,
                          const std::vector<std::size_t>& position) {
  equation e;
  mpz_class l = b[i].den(), scale;
  for (const auto& x : a.nonzeros(i)) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), x.value->den().get_mpz_t());
  for (const auto& x : a.nonzeros(i)) {
    mpz_divexact(scale.get_mpz_t(), l.get_mpz_t(), x.value->den().get_mpz_t());
    e.cells.push_back({position[x.column], x.value->num() * scale});
  }
  mpz_divexact(scale.get_mpz_t(), l.get_mpz_t(), b[i].den().get_mpz_t());
  e.rhs = b[i].num() * scale;
  make_primitive(e);
  std::sort(e.cells.begin(), e.cells.end(), [](const cell& x, const cell& y) { return x.column < y.column; });
  return e;
}

// The open rows whose first entry lies in column c, into `candidates` (every earlier column is
// gone from the open rows), and the pivot among them: row c itself when it is one, otherwise the
// shortest, lowest index first. Nothing when there is none. Empties the column's holder list,
// which may name a row twice or rows that lost the entry again.
template <class First, class Length>
std::optional<std::size_t> pick_pivot(std::size_t c, std::vector<std::size_t>& holders, const std::vector<bool>& done,
                                      std::vector<std::size_t>& seen, std::vector<std::size_t>& candidates,
                                      const First& first_column, const Length& length) {
  candidates.clear();
  for (std::size_t r : holders) {
    if (done[r] || seen[r] == c || first_column(r) != c) continue;
    seen[r] = c;
    candidates.push_back(r);
  }
  std::vector<std::size_t>().swap(holders);
  if (candidates.empty()) return std::nullopt;
  if (seen[c] == c) return c;
  std::size_t p = candidates.front();
  for (std::size_t r : candidates)
    if (length(r) < length(p) || (length(r) == length(p) && r < p)) p = r;
  return p;
}

// Arithmetic modulo a prime below 2^62, with FLINT's precomputed inverse instead of a division.
struct modulus {
  nmod_t mod;
  explicit modulus(std::uint64_t p) { nmod_init(&mod, p); }
  std::uint64_t p() const { return mod.n; }
  std::uint64_t mul(std::uint64_t x, std::uint64_t y) const { return nmod_mul(x, y, mod); }
  std::uint64_t sub(std::uint64_t x, std::uint64_t y) const { return nmod_sub(x, y, mod); }
  std::uint64_t inverse(std::uint64_t x) const { return n_invmod(x, mod.n); }
  std::uint64_t of(const mpz_class& z) const { return mpz_fdiv_ui(z.get_mpz_t(), mod.n); }
  std::uint64_t of(std::int64_t v) const {
    const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const std::uint64_t r = magnitude % mod.n;
    return v < 0 && r != 0 ? mod.n - r : r;
  }
};

// The elimination of the integer equations modulo p, in the renumbered order, without a
// division: per column its pivot row, and for each other row with an entry there that row made
// a·row − b·pivot, a the pivot's leading entry and b the row's (so that no entry needs the
// pivot's inverse while the elimination runs); the rows left (U), and the inverses of their
// leading entries, all found at the end with one inversion.
struct modular_factors {
  struct step {
    std::size_t row;
    std::uint64_t lead;  // b
  };
  std::vector<std::size_t> pivot_of;
  std::vector<step> steps;                // column by column, in order
  std::vector<std::size_t> step_starts;  // column c's steps are steps[step_starts[c] .. step_starts[c + 1])
  std::vector<std::vector<std::pair<std::size_t, std::uint64_t>>> rows;
  std::vector<std::uint64_t> lead;          // per column, its pivot's leading entry (a)
  std::vector<std::uint64_t> inverse_lead;  // per column, the inverse of that entry
};

// `row(r, put)` hands `put` each coefficient of equation r, ascending in column, as its
// column and its residue modulo p.
template <class Row>
std::optional<modular_factors> factor_modulo(std::size_t n, const Row& row, const modulus& m, std::size_t max_entries) {
  modular_factors f;
  f.rows.resize(n);
  f.pivot_of.resize(n);
  f.lead.resize(n);
  f.step_starts.reserve(n + 1);
  f.step_starts.push_back(0);
  // The rows holding an entry in each column: those of the equations as given, by column, then
  // those that gain one in the elimination.
  std::vector<std::size_t> holder_starts(n + 1, 0), holder_rows, holders;
  std::vector<std::vector<std::size_t>> gained(n);
  std::size_t stored = 0;
  std::vector<std::pair<std::size_t, std::uint64_t>> out;
  for (std::size_t r = 0; r < n; ++r) {
    out.clear();
    row(r, [&](std::size_t column, std::uint64_t v) {
      if (v == 0) return;
      out.emplace_back(column, v);
      ++holder_starts[column + 1];
    });
    f.rows[r].assign(out.begin(), out.end());
    stored += f.rows[r].size();
  }
  for (std::size_t c = 0; c < n; ++c) holder_starts[c + 1] += holder_starts[c];
  holder_rows.resize(holder_starts[n]);
  {
    std::vector<std::size_t> fill(holder_starts.begin(), holder_starts.end() - 1);
    for (std::size_t r = 0; r < n; ++r)
      for (const auto& [column, v] : f.rows[r]) holder_rows[fill[column]++] = r;
  }
  std::vector<bool> done(n, false);
  std::vector<std::size_t> candidates, seen(n, n);
  const auto first = [&](std::size_t r) { return f.rows[r].empty() ? n : f.rows[r].front().first; };
  const auto length = [&](std::size_t r) { return f.rows[r].size(); };
  for (std::size_t c = 0; c < n; ++c) {
    holders.assign(holder_rows.begin() + static_cast<long>(holder_starts[c]),
                   holder_rows.begin() + static_cast<long>(holder_starts[c + 1]));
    holders.insert(holders.end(), gained[c].begin(), gained[c].end());
    std::vector<std::size_t>().swap(gained[c]);
    const auto chosen = pick_pivot(c, holders, done, seen, candidates, first, length);
    if (!chosen) return std::nullopt;
    const std::size_t p = *chosen;
    done[p] = true;
    f.pivot_of[c] = p;
    const auto& pivot = f.rows[p];
    const std::uint64_t a = pivot.front().second;
    f.lead[c] = a;
    for (std::size_t r : candidates) {
      if (r == p) continue;
      auto& target = f.rows[r];
      const std::uint64_t b = target.front().second;
      f.steps.push_back({r, b});
      out.clear();
      auto t = target.begin() + 1;
      auto q = pivot.begin() + 1;
      while (t != target.end() || q != pivot.end()) {
        if (q == pivot.end() || (t != target.end() && t->first < q->first)) {
          out.emplace_back(t->first, m.mul(a, t->second));
          ++t;
          continue;
        }
        const std::uint64_t term = m.mul(b, q->second);
        if (t == target.end() || q->first < t->first) {
          gained[q->first].push_back(r);
          out.emplace_back(q->first, m.sub(0, term));
        } else {
          const std::uint64_t v = m.sub(m.mul(a, t->second), term);
          if (v != 0) out.emplace_back(t->first, v);
          ++t;
        }
        ++q;
      }
      stored = stored - target.size() + out.size();
      target.assign(out.begin(), out.end());
      if (stored > max_entries) return std::nullopt;
    }
    f.step_starts.push_back(f.steps.size());
  }
  // The leading entries' inverses from the inverse of their product, three products each.
  f.inverse_lead.resize(n);
  if (n == 0) return f;
  std::vector<std::uint64_t> prefix(n);
  prefix[0] = f.lead[0];
  for (std::size_t c = 1; c < n; ++c) prefix[c] = m.mul(prefix[c - 1], f.lead[c]);
  std::uint64_t inverse = m.inverse(prefix[n - 1]);
  for (std::size_t c = n; c-- > 1;) {
    f.inverse_lead[c] = m.mul(inverse, prefix[c - 1]);
    inverse = m.mul(inverse, f.lead[c]);
  }
  f.inverse_lead[0] = inverse;
  return f;
}

// y with A·y ≡ rhs (mod p), both in the renumbered order; rhs is overwritten.
std::vector<std::uint64_t> solve_modulo(const modular_factors& f, const modulus& m, std::vector<std::uint64_t>& rhs) {
  const std::size_t n = f.pivot_of.size();
  for (std::size_t c = 0; c < n; ++c) {
    const std::uint64_t from = rhs[f.pivot_of[c]], a = f.lead[c];
    for (std::size_t k = f.step_starts[c]; k < f.step_starts[c + 1]; ++k) {
      const auto& s = f.steps[k];
      rhs[s.row] = m.sub(m.mul(a, rhs[s.row]), m.mul(s.lead, from));
    }
  }
  std::vector<std::uint64_t> y(n);
  for (std::size_t c = n; c-- > 0;) {
    const auto& row = f.rows[f.pivot_of[c]];
    std::uint64_t sum = rhs[f.pivot_of[c]];
    for (auto e = row.begin() + 1; e != row.end(); ++e) sum = m.sub(sum, m.mul(e->second, y[e->first]));
    y[c] = m.mul(sum, f.inverse_lead[c]);
  }
  return y;
}

// The factors modulo the first of two primes below 2^62 modulo which the system is not
// singular, `m` set to that prime; a singular system stays singular modulo every prime, an
// unlucky prime is rare.
template <class Row>
std::optional<modular_factors> factor_with_a_good_prime(std::size_t n, const Row& row, modulus& m, std::size_t max_entries) {
  mpz_class prime = mpz_class(1) << 62;
  for (int attempt = 0; attempt < 2; ++attempt) {
    prime -= mpz_class(1) << 40;
    mpz_nextprime(prime.get_mpz_t(), prime.get_mpz_t());
    m = modulus(mpz_get_ui(prime.get_mpz_t()));
    if (auto factors = factor_modulo(n, row, m, max_entries)) return factors;
  }
  return std::nullopt;
}

// n/d with n ≡ d·t (mod m), |n| and d at most `bound`, d > 0; nothing when there is none.
bool reconstruct(const mpz_class& t, const mpz_class& m, const mpz_class& bound, mpz_class& n, mpz_class& d) {
  mpz_class r0 = m, r1 = t, s0 = 0, s1 = 1, q, tmp;
  while (r1 > bound) {
    mpz_fdiv_qr(q.get_mpz_t(), tmp.get_mpz_t(), r0.get_mpz_t(), r1.get_mpz_t());
    r0 = std::move(r1);
    r1 = std::move(tmp);
    tmp = s0 - q * s1;
    s0 = std::move(s1);
    s1 = std::move(tmp);
  }
  if (sgn(s1) == 0 || abs(s1) > bound) return false;
  n = sgn(s1) < 0 ? mpz_class(-r1) : r1;
  d = abs(s1);
  mpz_class g;
  mpz_gcd(g.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
  return g == 1;
}

// The rationals whose p-adic expansions modulo `power` the digit sums are, as numerators over
// one common denominator, found by rational reconstruction over that growing denominator: most
// entries then need only a product and a size test. Nothing when some has none within the
// bound the digits so far allow.
std::optional<std::pair<std::vector<mpz_class>, mpz_class>> reconstructed(const std::vector<mpz_class>& digits_sum,
                                                                          const mpz_class& power) {
  mpz_class bound = power / 2, t, numerator, denominator;
  mpz_sqrt(bound.get_mpz_t(), bound.get_mpz_t());
  mpz_class common = 1;
  std::vector<mpz_class> numerators(digits_sum.size());
  for (std::size_t c = 0; c < digits_sum.size(); ++c) {
    t = digits_sum[c] * common;
    mpz_fdiv_r(t.get_mpz_t(), t.get_mpz_t(), power.get_mpz_t());
    if (t <= bound) {
      numerators[c] = t;
    } else if (power - t <= bound) {
      numerators[c] = t - power;
    } else if (reconstruct(t, power, bound, numerator, denominator)) {
      common *= denominator;
      for (std::size_t k = 0; k < c; ++k) numerators[k] *= denominator;
      numerators[c] = numerator;
      if (common > bound) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return std::pair{std::move(numerators), std::move(common)};
}

}  // namespace

namespace {

// The minimum degree order of the graph whose neighbour lists are given (each in any order,
// repeats allowed, no vertex its own neighbour).
std::optional<std::vector<std::size_t>> minimum_degree_order_of(std::vector<std::vector<std::size_t>> neighbours,
                                                                std::size_t max_entries) {
  const std::size_t n = neighbours.size();
  // (degree, unknown) pairs, the smallest first. A pair whose degree its unknown no longer has,
  // or whose unknown is gone, is passed over, so that the first pair taken is always the least
  // of the unknowns left by degree and then by index.
  using pair = std::pair<std::size_t, std::size_t>;
  std::vector<pair> heap;
  heap.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto& list = neighbours[i];
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    heap.emplace_back(list.size(), i);
  }
  std::priority_queue<pair, std::vector<pair>, std::greater<>> by_degree(std::greater<>(), std::move(heap));
  std::vector<bool> gone(n, false);
  std::vector<std::size_t> order;
  order.reserve(n);
  std::vector<std::size_t> joined;
  // Each eliminated row keeps its diagonal and one entry per neighbour left at that point.
  std::size_t entries = 0;
  while (!by_degree.empty()) {
    const auto [degree, v] = by_degree.top();
    by_degree.pop();
    if (gone[v] || neighbours[v].size() != degree) continue;
    gone[v] = true;
    order.push_back(v);
    entries += 1 + neighbours[v].size();
    if (entries > max_entries) return std::nullopt;
    const std::vector<std::size_t> around = std::move(neighbours[v]);
    neighbours[v].clear();
    for (std::size_t u : around) {
      auto& list = neighbours[u];
      joined.clear();
      std::set_union(list.begin(), list.end(), around.begin(), around.end(), std::back_inserter(joined));
      list.clear();
      for (std::size_t w : joined)
        if (w != u && w != v) list.push_back(w);
      by_degree.emplace(list.size(), u);
    }
  }
  return order;
}

}  // namespace

std::optional<std::vector<std::size_t>> minimum_degree_order(const Exact_matrix::t& a, std::size_t max_entries) {
  const std::size_t n = a.order();
  std::vector<std::vector<std::size_t>> neighbours(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (const auto& e : a.nonzeros(i)) {
      if (e.column == i) continue;
      neighbours[i].push_back(e.column);
      neighbours[e.column].push_back(i);
    }
  }
  return minimum_degree_order_of(std::move(neighbours), max_entries);
}

std::optional<Exact_linear_system::vector> solve(const Exact_matrix::t& a, std::span<const Exact_rational::t> b,
                                                 std::size_t max_entries) {
  const std::size_t n = a.order();
  if (b.size() < n) throw std::out_of_range("Sparse_linear_system.solve: right side too short");
  const auto ordered = minimum_degree_order(a, max_entries);
  if (!ordered) return std::nullopt;
  const std::vector<std::size_t>& order = *ordered;
  std::vector<std::size_t> position(n);
  for (std::size_t k = 0; k < n; ++k) position[order[k]] = k;

  // Unknowns and equations renumbered by the order; equation i keeps its unknown i's number.
  std::vector<equation> w(n);
  std::vector<std::vector<std::size_t>> holders(n);  // rows that had an entry in each column
  std::size_t stored = 0;
  for (std::size_t i = 0; i < n; ++i) {
    auto& e = w[position[i]];
    e = integer_equation(a, b, i, position);
    for (const auto& c : e.cells) holders[c.column].push_back(position[i]);
    stored += e.cells.size();
  }

  if (stored > max_entries) return std::nullopt;
  std::vector<bool> done(n, false);
  std::vector<std::size_t> pivot_of(n), candidates, filled;
  std::vector<std::size_t> seen(n, n);
  const auto first = [&](std::size_t r) { return w[r].cells.empty() ? n : w[r].cells.front().column; };
  const auto length = [&](std::size_t r) { return w[r].cells.size(); };
  for (std::size_t c = 0; c < n; ++c) {
    const auto chosen = pick_pivot(c, holders[c], done, seen, candidates, first, length);
    if (!chosen) return std::nullopt;
    const std::size_t p = *chosen;
    done[p] = true;
    pivot_of[c] = p;
    for (std::size_t r : candidates) {
      if (r == p) continue;
      stored -= w[r].cells.size();
      filled.clear();
      eliminate(w[r], w[p], filled);
      stored += w[r].cells.size();
      for (std::size_t j : filled) holders[j].push_back(r);
      if (stored > max_entries) return std::nullopt;
    }
  }

  std::vector<mpq_class> y(n);
  mpq_class sum;
  for (std::size_t c = n; c-- > 0;) {
    const equation& e = w[pivot_of[c]];
    sum = e.rhs;
    for (auto x = e.cells.begin() + 1; x != e.cells.end(); ++x) sum -= x->value * y[x->column];
    y[c] = sum / e.cells.front().value;
  }
  Exact_linear_system::vector x(n);
  for (std::size_t k = 0; k < n; ++k) x[order[k]] = Exact_rational::t::of_canonical(std::move(y[k]));
  return x;
}

std::optional<Exact_linear_system::vector> solve_p_adic(const Exact_matrix::t& a, std::span<const Exact_rational::t> b,
                                                        std::size_t max_entries) {
  const std::size_t n = a.order();
  if (b.size() < n) throw std::out_of_range("Sparse_linear_system.solve_p_adic: right side too short");
  if (n == 0) return Exact_linear_system::vector{};
  const auto ordered = minimum_degree_order(a, max_entries);
  if (!ordered) return std::nullopt;
  const std::vector<std::size_t>& order = *ordered;
  std::vector<std::size_t> position(n);
  for (std::size_t k = 0; k < n; ++k) position[order[k]] = k;
  std::vector<equation> w(n);
  std::size_t stored = 0;
  for (std::size_t i = 0; i < n; ++i) {
    w[position[i]] = integer_equation(a, b, i, position);
    stored += w[position[i]].cells.size();
  }
  if (stored > max_entries) return std::nullopt;

  // Two primes below 2^62 in turn; a singular system stays singular modulo every prime, an
  // unlucky prime is rare.
  modulus m(0);
  const auto factors = factor_with_a_good_prime(n, [&](std::size_t r, const auto& put) {
    for (const auto& c : w[r].cells) put(c.column, m.of(c.value));
  }, m, max_entries);
  if (!factors) return std::nullopt;

  // The solution's numerators and common denominator are at most the Hadamard bound H of the
  // coefficients with the right side, so p-adic digits past 2·log2(H) + 2 bits determine it.
  double hadamard_bits = 0;
  for (const auto& e : w) {
    mpz_class norm = e.rhs * e.rhs;
    for (const auto& c : e.cells) norm += c.value * c.value;
    hadamard_bits += static_cast<double>(mpz_sizeinbase(norm.get_mpz_t(), 2)) / 2 + 1;
  }
  const double enough_bits = 2 * hadamard_bits + 64;

  std::vector<mpz_class> residual(n), digits_sum(n);
  for (std::size_t k = 0; k < n; ++k) residual[k] = w[k].rhs;
  mpz_class power = 1;
  std::vector<std::uint64_t> rhs(n);
  std::size_t next_try = 4;
  for (std::size_t digit = 1;; ++digit) {
    for (std::size_t k = 0; k < n; ++k) rhs[k] = m.of(residual[k]);
    const std::vector<std::uint64_t> y = solve_modulo(*factors, m, rhs);
    // residual := (residual − A·y) / p, exactly.
    for (std::size_t k = 0; k < n; ++k) {
      for (const auto& c : w[k].cells) {
        if (y[c.column] != 0) mpz_submul_ui(residual[k].get_mpz_t(), c.value.get_mpz_t(), y[c.column]);
      }
      mpz_divexact_ui(residual[k].get_mpz_t(), residual[k].get_mpz_t(), m.p());
    }
    for (std::size_t c = 0; c < n; ++c) {
      if (y[c] != 0) mpz_addmul_ui(digits_sum[c].get_mpz_t(), power.get_mpz_t(), y[c]);
    }
    power *= m.p();
    const double bits = static_cast<double>(mpz_sizeinbase(power.get_mpz_t(), 2));
    if (digit < next_try && bits < enough_bits) continue;
    next_try *= 2;

    if (auto found = reconstructed(digits_sum, power)) {
      auto& [numerators, common] = *found;
      // Exact check over the integers: Σ_j A_kj · numerator_j = rhs_k · common for every k.
      mpz_class sum;
      bool solves = true;
      for (std::size_t k = 0; k < n && solves; ++k) {
        sum = 0;
        for (const auto& c : w[k].cells) mpz_addmul(sum.get_mpz_t(), c.value.get_mpz_t(), numerators[c.column].get_mpz_t());
        solves = sum == w[k].rhs * common;
      }
      if (solves) {
        Exact_linear_system::vector x(n);
        for (std::size_t c = 0; c < n; ++c) {
          mpq_class q(numerators[c], common);
          q.canonicalize();
          x[order[c]] = Exact_rational::t::of_canonical(std::move(q));
        }
        return x;
      }
    }
    if (bits >= enough_bits) return std::nullopt;
  }
}

void word_system::add(std::uint32_t column, std::int64_t value) {
  columns.push_back(column);
  values.push_back(value);
}

void word_system::end_row(std::int64_t right_side) {
  rhs.push_back(right_side);
  starts.push_back(columns.size());
}

std::optional<integer_solution> solve_p_adic(const word_system& a, std::size_t max_entries) {
  const std::size_t n = a.order();
  if (n == 0) return integer_solution{{}, 1};
  const auto narrow = [](std::int64_t v) { return v > -(std::int64_t{1} << 31) && v < (std::int64_t{1} << 31); };
  if (!std::all_of(a.values.begin(), a.values.end(), narrow) || !std::all_of(a.rhs.begin(), a.rhs.end(), narrow)) {
    return std::nullopt;
  }
  std::vector<std::vector<std::size_t>> neighbours(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = a.starts[i]; k < a.starts[i + 1]; ++k) {
      const std::size_t j = a.columns[k];
      if (j == i) continue;
      neighbours[i].push_back(j);
      neighbours[j].push_back(i);
    }
  }
  const auto ordered = minimum_degree_order_of(std::move(neighbours), max_entries);
  if (!ordered) return std::nullopt;
  const std::vector<std::size_t>& order = *ordered;
  std::vector<std::uint32_t> position(n);
  for (std::size_t k = 0; k < n; ++k) position[order[k]] = static_cast<std::uint32_t>(k);

  // Equations and unknowns renumbered by the order, each equation's entries ascending.
  word_system w;
  w.starts.reserve(n + 1);
  w.columns.reserve(a.columns.size());
  w.values.reserve(a.values.size());
  w.rhs.reserve(n);
  std::vector<std::pair<std::uint32_t, std::int64_t>> row;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = order[k];
    row.clear();
    for (std::size_t e = a.starts[i]; e < a.starts[i + 1]; ++e) row.emplace_back(position[a.columns[e]], a.values[e]);
    std::sort(row.begin(), row.end());
    for (const auto& [column, value] : row) w.add(column, value);
    w.end_row(a.rhs[i]);
  }
  if (w.columns.size() > max_entries) return std::nullopt;

  modulus m(0);
  const auto factors = factor_with_a_good_prime(n, [&](std::size_t r, const auto& put) {
    for (std::size_t e = w.starts[r]; e < w.starts[r + 1]; ++e) put(w.columns[e], m.of(w.values[e]));
  }, m, max_entries);
  if (!factors) return std::nullopt;

  // The bits past which the p-adic digits determine the solution, as for the rational solve.
  double hadamard_bits = 0;
  for (std::size_t k = 0; k < n; ++k) {
    // Squares of 31-bit numbers, summed in 128 bits; the bits of the sum bound its logarithm.
    unsigned __int128 norm = static_cast<unsigned __int128>(w.rhs[k] * w.rhs[k]);
    for (std::size_t e = w.starts[k]; e < w.starts[k + 1]; ++e) norm += static_cast<unsigned __int128>(w.values[e] * w.values[e]);
    const auto high = static_cast<std::uint64_t>(norm >> 64), low = static_cast<std::uint64_t>(norm);
    const int bits = high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
    hadamard_bits += static_cast<double>(bits) / 2 + 1;
  }
  const double enough_bits = 2 * hadamard_bits + 64;

  // The residual stays below the sum of an equation's coefficients and its right side, so it is
  // kept in machine words; each step's products are summed in 128 bits.
  std::vector<std::int64_t> residual(w.rhs);
  std::vector<mpz_class> digits_sum(n);
  std::vector<std::uint64_t> rhs(n);
  mpz_class power = 1;
  std::size_t next_try = 4;
  const auto p = static_cast<__int128>(m.p());
  for (std::size_t digit = 1;; ++digit) {
    for (std::size_t k = 0; k < n; ++k) rhs[k] = m.of(residual[k]);
    const std::vector<std::uint64_t> y = solve_modulo(*factors, m, rhs);
    bool settled = true;
    for (std::size_t k = 0; k < n; ++k) {
      __int128 sum = residual[k];
      for (std::size_t e = w.starts[k]; e < w.starts[k + 1]; ++e) sum -= static_cast<__int128>(w.values[e]) * y[w.columns[e]];
      const __int128 next = sum / p;
      if (next * p != sum || next > INT64_MAX || next < INT64_MIN) return std::nullopt;
      residual[k] = static_cast<std::int64_t>(next);
      settled = settled && next == 0;
    }
    for (std::size_t c = 0; c < n; ++c) {
      if (y[c] != 0) mpz_addmul_ui(digits_sum[c].get_mpz_t(), power.get_mpz_t(), y[c]);
    }
    power *= m.p();
    // No residual left: the digits so far are the integers that solve the system exactly.
    if (settled) {
      integer_solution x{std::vector<mpz_class>(n), 1};
      for (std::size_t c = 0; c < n; ++c) x.numerators[order[c]] = std::move(digits_sum[c]);
      return x;
    }
    const double bits = static_cast<double>(mpz_sizeinbase(power.get_mpz_t(), 2));
    if (digit < next_try && bits < enough_bits) continue;
    next_try *= 2;

    if (auto found = reconstructed(digits_sum, power)) {
      auto& [numerators, common] = *found;
      // Exact check over the integers: Σ_j A_kj · numerator_j = rhs_k · common for every k.
      mpz_class sum, right;
      bool solves = true;
      for (std::size_t k = 0; k < n && solves; ++k) {
        sum = 0;
        for (std::size_t e = w.starts[k]; e < w.starts[k + 1]; ++e) {
          mpz_addmul(sum.get_mpz_t(), mpz_class(static_cast<long>(w.values[e])).get_mpz_t(),
                     numerators[w.columns[e]].get_mpz_t());
        }
        right = common * static_cast<long>(w.rhs[k]);
        solves = sum == right;
      }
      if (solves) {
        integer_solution x{std::vector<mpz_class>(n), std::move(common)};
        for (std::size_t c = 0; c < n; ++c) x.numerators[order[c]] = std::move(numerators[c]);
        return x;
      }
    }
    if (bits >= enough_bits) return std::nullopt;
  }
}

bool worth_trying(std::size_t n, std::size_t entries) { return n >= sparse_crossover && entries <= n * n / 4; }

std::optional<Exact_linear_system::vector> solve_when_sparse(const Exact_matrix::t& a,
                                                             std::span<const Exact_rational::t> b) {
  const std::size_t n = a.order();
  if (!worth_trying(n, a.nonzero_count())) return std::nullopt;
  // The dense solve holds n² entries; the sparse one gives up once it would hold a quarter.
  const std::size_t budget = n * n / 4;
  if (auto x = solve_p_adic(a, b, budget)) return x;
  return solve(a, b, budget);
}

}  // namespace Sparse_linear_system
