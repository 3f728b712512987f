#include "foundation/sparse_linear_system.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <stdexcept>
#include <utility>

#include "foundation/exact_backend.hpp"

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

}  // namespace

std::vector<std::size_t> minimum_degree_order(const Exact_matrix::t& a) {
  const std::size_t n = a.order();
  std::vector<std::vector<std::size_t>> neighbours(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (const auto& e : a.nonzeros(i)) {
      if (e.column == i) continue;
      neighbours[i].push_back(e.column);
      neighbours[e.column].push_back(i);
    }
  }
  std::set<std::pair<std::size_t, std::size_t>> by_degree;
  for (std::size_t i = 0; i < n; ++i) {
    auto& list = neighbours[i];
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    by_degree.emplace(list.size(), i);
  }
  std::vector<std::size_t> order;
  order.reserve(n);
  std::vector<std::size_t> joined;
  while (!by_degree.empty()) {
    const std::size_t v = by_degree.begin()->second;
    by_degree.erase(by_degree.begin());
    order.push_back(v);
    const std::vector<std::size_t> around = std::move(neighbours[v]);
    neighbours[v].clear();
    for (std::size_t u : around) {
      auto& list = neighbours[u];
      by_degree.erase({list.size(), u});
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

std::optional<Exact_linear_system::vector> solve(const Exact_matrix::t& a, std::span<const Exact_rational::t> b,
                                                 std::size_t max_entries) {
  const std::size_t n = a.order();
  if (b.size() < n) throw std::out_of_range("Sparse_linear_system.solve: right side too short");
  const std::vector<std::size_t> order = minimum_degree_order(a);
  std::vector<std::size_t> position(n);
  for (std::size_t k = 0; k < n; ++k) position[order[k]] = k;

  // Unknowns and equations renumbered by the order; equation i keeps its unknown i's number.
  std::vector<equation> w(n);
  std::vector<std::vector<std::size_t>> holders(n);  // rows that had an entry in each column
  std::size_t stored = 0;
  mpz_class scale;
  for (std::size_t i = 0; i < n; ++i) {
    auto& e = w[position[i]];
    mpz_class l = b[i].den();
    for (const auto& x : a.nonzeros(i)) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), x.value.den().get_mpz_t());
    for (const auto& x : a.nonzeros(i)) {
      mpz_divexact(scale.get_mpz_t(), l.get_mpz_t(), x.value.den().get_mpz_t());
      e.cells.push_back({position[x.column], x.value.num() * scale});
    }
    mpz_divexact(scale.get_mpz_t(), l.get_mpz_t(), b[i].den().get_mpz_t());
    e.rhs = b[i].num() * scale;
    make_primitive(e);
    std::sort(e.cells.begin(), e.cells.end(), [](const cell& x, const cell& y) { return x.column < y.column; });
    for (const auto& c : e.cells) holders[c.column].push_back(position[i]);
    stored += e.cells.size();
  }

  if (stored > max_entries) return std::nullopt;
  std::vector<bool> done(n, false);
  std::vector<std::size_t> pivot_of(n), candidates, filled;
  std::vector<std::size_t> seen(n, n);
  for (std::size_t c = 0; c < n; ++c) {
    // Every column before c is gone from the open rows, so an open row with an entry in
    // column c starts with it.
    candidates.clear();
    for (std::size_t r : holders[c]) {
      if (done[r] || seen[r] == c || w[r].cells.empty() || w[r].cells.front().column != c) continue;
      seen[r] = c;
      candidates.push_back(r);
    }
    std::vector<std::size_t>().swap(holders[c]);
    if (candidates.empty()) return std::nullopt;
    std::size_t p = candidates.front();
    if (seen[c] == c) {
      p = c;
    } else {
      for (std::size_t r : candidates) {
        const std::size_t length = w[r].cells.size(), best = w[p].cells.size();
        if (length < best || (length == best && r < p)) p = r;
      }
    }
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

std::optional<Exact_linear_system::vector> solve_when_sparse(const Exact_matrix::t& a,
                                                             std::span<const Exact_rational::t> b) {
  const std::size_t n = a.order();
  // The dense solve holds n² entries; the sparse one gives up once it would hold a quarter.
  const std::size_t budget = n * n / 4;
  if (n < sparse_crossover || a.nonzero_count() > budget) return std::nullopt;
  return solve(a, b, budget);
}

std::optional<Exact_linear_system::vector> solve_unique(const Exact_matrix::t& a, std::span<const Exact_rational::t> b) {
  if (auto x = solve_when_sparse(a, b)) return x;
  auto solved = Exact_backend::solve_linear_system({}, Exact_matrix::to_array_copy(a), b);
  auto* unique = std::get_if<Exact_linear_system::unique>(&solved);
  if (!unique) return std::nullopt;
  return std::move(unique->solution);
}

}  // namespace Sparse_linear_system
