#include "foundation/sparse_determinant.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <queue>
#include <vector>

#include "foundation/invalid_argument.hpp"
#include "foundation/sparse_linear_system.hpp"
#include "foundation/word_modulus.hpp"

namespace Sparse_determinant {

namespace {

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

// One integer entry of B, its value in a word when it fits (`big` = none), else in `bigs`.
struct cell {
  std::size_t column;
  std::int64_t word;
  std::size_t big;
};

// B = D·A with rows and columns renumbered by the elimination order, and the diagonal D.
struct integer_rows {
  std::vector<std::size_t> starts{0};
  std::vector<cell> cells;
  std::vector<mpz_class> bigs;
  std::vector<mpz_class> scale;  // D, in the new numbering
};

integer_rows integer_rows_of(const Exact_matrix::t& a, const std::vector<std::size_t>& order,
                             const std::vector<std::size_t>& position) {
  integer_rows b;
  const std::size_t n = a.order();
  b.scale.resize(n);
  mpz_class v;
  for (std::size_t k = 0; k < n; ++k) {
    const auto row = a.nonzeros(order[k]);
    mpz_class& d = b.scale[k];
    d = 1;
    for (const auto& e : row)
      if (!mpz_divisible_p(d.get_mpz_t(), e.value->den().get_mpz_t())) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), e.value->den().get_mpz_t());
    const std::size_t first = b.cells.size();
    for (const auto& e : row) {
      mpz_divexact(v.get_mpz_t(), d.get_mpz_t(), e.value->den().get_mpz_t());
      v *= e.value->num();
      if (mpz_fits_slong_p(v.get_mpz_t())) {
        b.cells.push_back({position[e.column], mpz_get_si(v.get_mpz_t()), none});
      } else {
        b.cells.push_back({position[e.column], 0, b.bigs.size()});
        b.bigs.push_back(v);
      }
    }
    std::sort(b.cells.begin() + static_cast<std::ptrdiff_t>(first), b.cells.end(),
              [](const cell& x, const cell& y) { return x.column < y.column; });
    b.starts.push_back(b.cells.size());
  }
  return b;
}

// Bits enough for c0 = det(B) and c1 = Σ_j d_j·det(B without row and column j), either sign:
// by Hadamard |c0| ≤ H = Π_i ‖B_i‖ and, every row being an integer row of norm at least one,
// |c1| ≤ H·Σ_j d_j; one bit more for the sign.
std::size_t bound_bits(const integer_rows& b) {
  std::size_t doubled = 0;
  mpz_class norm, sum;
  for (std::size_t k = 0; k + 1 < b.starts.size(); ++k) {
    norm = 0;
    for (std::size_t t = b.starts[k]; t < b.starts[k + 1]; ++t) {
      const cell& c = b.cells[t];
      if (c.big == none) {
        const mpz_class w(static_cast<long>(c.word));
        mpz_addmul(norm.get_mpz_t(), w.get_mpz_t(), w.get_mpz_t());
      } else {
        mpz_addmul(norm.get_mpz_t(), b.bigs[c.big].get_mpz_t(), b.bigs[c.big].get_mpz_t());
      }
    }
    doubled += mpz_sizeinbase(norm.get_mpz_t(), 2);  // ‖B_i‖² < 2^bits
    sum += b.scale[k];
  }
  return (doubled + 1) / 2 + mpz_sizeinbase(sum.get_mpz_t(), 2) + 1;
}

// The fill pattern of the elimination without pivoting: row k's columns below k (the pivots
// that reach it, ascending) and above k (what it leaves for the rows after it).
struct pattern {
  std::vector<std::size_t> lower_starts{0}, lower;
  std::vector<std::size_t> upper_starts{0}, upper;
};

pattern symbolic(const integer_rows& b) {
  const std::size_t n = b.scale.size();
  pattern f;
  std::vector<std::size_t> mark(n, none);
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> below;
  std::vector<std::size_t> above;
  for (std::size_t k = 0; k < n; ++k) {
    mark[k] = k;
    above.clear();
    const auto reach = [&](std::size_t j) {
      if (mark[j] == k) return;
      mark[j] = k;
      if (j < k) below.push(j);
      else above.push_back(j);
    };
    for (std::size_t t = b.starts[k]; t < b.starts[k + 1]; ++t) reach(b.cells[t].column);
    while (!below.empty()) {
      const std::size_t c = below.top();
      below.pop();
      f.lower.push_back(c);
      for (std::size_t t = f.upper_starts[c]; t < f.upper_starts[c + 1]; ++t) reach(f.upper[t]);
    }
    std::sort(above.begin(), above.end());
    f.upper.insert(f.upper.end(), above.begin(), above.end());
    f.lower_starts.push_back(f.lower.size());
    f.upper_starts.push_back(f.upper.size());
  }
  return f;
}

// x + y·s with s² = 0, both parts in Montgomery form.
struct dual {
  std::uint64_t x = 0, y = 0;
};

// det(B + sD) modulo p as (c0, c1), or nothing when a pivot vanishes modulo p.
std::optional<std::pair<std::uint64_t, std::uint64_t>> determinant_modulo(const integer_rows& b, const pattern& f,
                                                                          const Word_modulus& m) {
  const std::size_t n = b.scale.size();
  std::vector<dual> work(n), upper(f.upper.size()), inverse_pivot(n);
  const std::uint64_t p = m.prime();
  std::vector<std::uint64_t> bigs(b.bigs.size());
  for (std::size_t i = 0; i < bigs.size(); ++i) bigs[i] = m.of(b.bigs[i]);
  const auto word = [&](std::int64_t w) {
    const std::uint64_t magnitude = w < 0 ? ~static_cast<std::uint64_t>(w) + 1 : static_cast<std::uint64_t>(w);
    const std::uint64_t r = m.to(magnitude % p);
    return w < 0 ? m.sub(0, r) : r;
  };
  std::uint64_t c0 = m.one(), logarithmic = 0;  // Π x_k and Σ y_k / x_k over the pivots
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t t = b.starts[k]; t < b.starts[k + 1]; ++t) {
      const cell& c = b.cells[t];
      work[c.column].x = c.big == none ? word(c.word) : bigs[c.big];
    }
    work[k].y = m.of(b.scale[k]);
    for (std::size_t t = f.lower_starts[k]; t < f.lower_starts[k + 1]; ++t) {
      const std::size_t c = f.lower[t];
      const dual& v = work[c];
      const dual& q = inverse_pivot[c];
      const dual factor{m.mul(v.x, q.x), m.add(m.mul(v.x, q.y), m.mul(v.y, q.x))};
      work[c] = {};
      if (factor.x == 0 && factor.y == 0) continue;
      for (std::size_t u = f.upper_starts[c]; u < f.upper_starts[c + 1]; ++u) {
        dual& target = work[f.upper[u]];
        const dual& by = upper[u];
        target.x = m.sub(target.x, m.mul(factor.x, by.x));
        target.y = m.sub(target.y, m.add(m.mul(factor.x, by.y), m.mul(factor.y, by.x)));
      }
    }
    const dual pivot = work[k];
    work[k] = {};
    if (pivot.x == 0) return std::nullopt;
    // (x + y·s)^-1 = x^-1 − y·x^-2·s.
    const std::uint64_t inverse = m.inverse(pivot.x);
    inverse_pivot[k] = {inverse, m.sub(0, m.mul(pivot.y, m.mul(inverse, inverse)))};
    c0 = m.mul(c0, pivot.x);
    logarithmic = m.add(logarithmic, m.mul(pivot.y, inverse));
    for (std::size_t u = f.upper_starts[k]; u < f.upper_starts[k + 1]; ++u) {
      upper[u] = work[f.upper[u]];
      work[f.upper[u]] = {};
    }
  }
  return std::pair{m.from(c0), m.from(m.mul(c0, logarithmic))};
}

// x := the number ≡ x (mod modulus) and ≡ r (mod p), below modulus·p; `inverse` = modulus^-1 mod p.
void combine(mpz_class& x, std::uint64_t r, const mpz_class& modulus, std::uint64_t p, std::uint64_t inverse) {
  const std::uint64_t have = mpz_fdiv_ui(x.get_mpz_t(), p);
  const std::uint64_t difference = r >= have ? r - have : r + p - have;
  const auto t = static_cast<std::uint64_t>(static_cast<unsigned __int128>(difference) * inverse % p);
  mpz_addmul_ui(x.get_mpz_t(), modulus.get_mpz_t(), t);
}

}  // namespace

Exact_rational::t trace_of_inverse(const Exact_matrix::t& a) {
  const std::size_t n = a.order();
  if (n == 0) return Exact_rational::zero();
  const auto ordered = Sparse_linear_system::minimum_degree_order(a, n * n + n);
  if (!ordered) throw Invalid_argument("Sparse_determinant.trace_of_inverse: no elimination order");
  std::vector<std::size_t> position(n);
  for (std::size_t k = 0; k < n; ++k) position[(*ordered)[k]] = k;
  const integer_rows b = integer_rows_of(a, *ordered, position);
  const std::size_t enough = bound_bits(b);
  const pattern f = symbolic(b);

  mpz_class c0 = 0, c1 = 0, modulus = 1;
  int unlucky = 0;
  for (std::size_t k = 0; mpz_sizeinbase(modulus.get_mpz_t(), 2) <= enough; ++k) {
    const Word_modulus m(Word_modulus::prime_below_2_62(k));
    const auto residues = determinant_modulo(b, f, m);
    if (!residues) {
      if (++unlucky == 4) throw Invalid_argument("Sparse_determinant.trace_of_inverse: a pivot vanishes");
      continue;
    }
    unlucky = 0;
    const std::uint64_t p = m.prime();
    const std::uint64_t inverse = m.from(m.inverse(m.of(modulus)));
    combine(c0, residues->first, modulus, p, inverse);
    combine(c1, residues->second, modulus, p, inverse);
    mpz_mul_ui(modulus.get_mpz_t(), modulus.get_mpz_t(), p);
  }
  // The residues were taken in [0, modulus); the bound leaves room for either sign.
  const mpz_class half = modulus / 2;
  for (mpz_class* c : {&c0, &c1})
    if (*c > half) *c -= modulus;
  if (sgn(c0) == 0) throw Invalid_argument("Sparse_determinant.trace_of_inverse: singular matrix");
  return Exact_rational::make_exn(c1, c0);
}

}  // namespace Sparse_determinant
