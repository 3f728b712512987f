/*
 * Solves x = 1 + P·x for the expected steps on an explicit graph, in exact arithmetic. `row_of`
 * turns a chain row into integer moves, `reaching` walks a graph backwards from marked nodes, and
 * `solve` works through strongly connected blocks so that values outside a block are known before
 * it is solved.
 */
#include "analysis/expected_absorption.hpp"

#include <string>

#include "chain/topology.hpp"
#include "foundation/exact_backend.hpp"
#include "foundation/invalid_argument.hpp"

namespace Expected_absorption {

void numerators::push(std::uint64_t z) {
  // The top bit of a word marks an index into `big_`, so a value of 2^63 or more cannot be stored
  // inline and takes the other overload.
  if (z < big_flag) {
    words_.push_back(z);
  } else {
    push(mpz_class(static_cast<unsigned long>(z)));
  }
}

void numerators::push(const mpz_class& z) {
  // A zero has no limbs, and `mpz_getlimbn` then gives 0, so it is stored inline. Negative values
  // go to `big_`, since the limb holds only the magnitude.
  if (sgn(z) >= 0 && mpz_size(z.get_mpz_t()) <= 1) {
    const auto low = static_cast<std::uint64_t>(mpz_getlimbn(z.get_mpz_t(), 0));
    if (low < big_flag) {
      words_.push_back(low);
      return;
    }
  }
  words_.push_back(big_flag | big_.size());
  big_.push_back(z);
}

void numerators::get(std::size_t k, mpz_class& out) const {
  const std::uint64_t w = words_[k];
  if (w & big_flag) {
    out = big_[static_cast<std::size_t>(w & ~big_flag)];
  } else {
    mpz_set_ui(out.get_mpz_t(), static_cast<unsigned long>(w));
  }
}

integer_row row_of(const Exact_matrix::t& p, std::size_t state) {
  integer_row row;
  const auto weights = p.nonzeros(state);
  for (const auto& e : weights) {
    // Row 1/2, 1/3, 1/6 gives denominator 6 and numerators 3, 2, 1.
    mpz_lcm(row.denominator.get_mpz_t(), row.denominator.get_mpz_t(), e.value->den().get_mpz_t());
  }
  for (const auto& [j, value] : weights) {
    const Exact_rational::t& w = *value;
    row.to.push_back(static_cast<std::uint32_t>(j));
    mpz_class scaled;
    mpz_divexact(scaled.get_mpz_t(), row.denominator.get_mpz_t(), w.den().get_mpz_t());
    scaled *= w.num();
    row.numerator.push_back(std::move(scaled));
  }
  return row;
}

// Builds the reversed graph by counting sort, then searches breadth first from the sources.
std::vector<bool> reaching(const graph& g, const std::vector<bool>& sources) {
  const std::size_t n = g.node_count();
  std::vector<std::size_t> first_in(n + 1, 0);
  // Counts go one slot late so that the running sum yields start offsets: moves 0→1 and 2→1 on
  // three nodes give first_in = 0, 0, 2, 2 and from = 0, 2.
  for (std::uint32_t to : g.target) ++first_in[to + 1];
  for (std::size_t i = 0; i < n; ++i) first_in[i + 1] += first_in[i];
  std::vector<std::uint32_t> from(g.target.size());
  std::vector<std::size_t> fill(first_in.begin(), first_in.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = g.first[i]; k < g.first[i + 1]; ++k) from[fill[g.target[k]]++] = static_cast<std::uint32_t>(i);
  }
  std::vector<bool> seen(sources);
  std::vector<std::size_t> queue;
  for (std::size_t i = 0; i < n; ++i) {
    if (seen[i]) queue.push_back(i);
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::size_t v = queue[head];
    for (std::size_t k = first_in[v]; k < first_in[v + 1]; ++k) {
      if (!seen[from[k]]) {
        seen[from[k]] = true;
        queue.push_back(from[k]);
      }
    }
  }
  return seen;
}

namespace {

[[noreturn]] void broken(const std::string& what) { throw Invalid_argument("Expected_absorption.solve: " + what); }

}  // namespace

std::optional<std::vector<std::optional<Exact_rational::t>>> solve(const graph& g, const std::vector<bool>& solvable,
                                                                  std::size_t max_block) {
  const std::size_t n = g.node_count();
  // The unknowns: solvable nodes that still move; absorbing nodes are 0.
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::vector<std::size_t> local(n, none);
  std::vector<std::size_t> node_of;
  for (std::size_t i = 0; i < n; ++i) {
    if (solvable[i] && !g.is_absorbing(i)) {
      local[i] = node_of.size();
      node_of.push_back(i);
    }
  }
  Topology::adjacency_lists adjacency(node_of.size());
  for (std::size_t u = 0; u < node_of.size(); ++u) {
    const std::size_t i = node_of[u];
    for (std::size_t k = g.first[i]; k < g.first[i + 1]; ++k) {
      const std::uint32_t to = g.target[k];
      // Only moves between unknowns become edges; an absorbing target contributes 0, and any other
      // target has no value to use, hence the throw.
      if (local[to] != none) adjacency[u].push_back(local[to]);
      else if (!g.is_absorbing(to)) broken("a solvable node moves to an unsolvable one");
    }
  }

  std::vector<mpq_class> x(n);  // sized once: rationals are never moved
  std::vector<std::size_t> in_block(node_of.size(), none);
  mpz_class numerator;
  mpq_class term;
  const auto blocks = Topology::strongly_connected_components(adjacency);
  Topology::adjacency_lists().swap(adjacency);
  // A separate pass, so that an oversized block is refused before any solving is done.
  for (const auto& block : blocks) {
    if (block.size() > max_block) return std::nullopt;
  }
  // Entries of x start at 0, so a block handled before its successors would silently read zeros;
  // the order of `blocks` matters.
  for (const auto& block : blocks) {
    if (block.size() == 1) {
      // x = (D + Σ_{j ≠ i} w_j x_j) / (D − w_ii).
      const std::size_t i = node_of[block[0]];
      mpq_class sum(g.denominator[i]);
      mpz_class stay = 0;
      for (std::size_t k = g.first[i]; k < g.first[i + 1]; ++k) {
        g.weight.get(k, numerator);
        if (g.target[k] == i) {
          stay += numerator;
        } else if (!g.is_absorbing(g.target[k])) {
          term = x[g.target[k]];
          term *= numerator;
          sum += term;
        }
      }
      // With D = 4, a self-loop of 1, 1 to an absorbing node and 2 to a node with x = 3, the
      // result is (4 + 6) / 3 = 10/3.
      const mpz_class leave = g.denominator[i] - stay;
      if (sgn(leave) == 0) broken("a node that is never absorbed");
      sum /= mpq_class(leave);
      x[i] = sum;
      continue;
    }
    const std::size_t s = block.size();
    for (std::size_t r = 0; r < s; ++r) in_block[block[r]] = r;
    Exact_linear_system::matrix a(s, Exact_linear_system::vector(s));
    Exact_linear_system::vector b(s);
    for (std::size_t r = 0; r < s; ++r) {
      const std::size_t i = node_of[block[r]];
      // Row r reads (1 − p_rr)·x_r − Σ p_rc·x_c = 1 + Σ p_rj·x_j, with c in the block and j in
      // blocks already solved.
      mpq_class diagonal = 1, right = 1;
      for (std::size_t k = g.first[i]; k < g.first[i + 1]; ++k) {
        const std::uint32_t to = g.target[k];
        if (g.is_absorbing(to)) continue;
        g.weight.get(k, numerator);
        term = mpq_class(numerator, g.denominator[i]);
        // GMP rational arithmetic needs reduced operands, and the two-integer constructor does not
        // reduce.
        term.canonicalize();
        const std::size_t c = in_block[local[to]];
        if (c == none) {
          right += term * x[to];
        } else if (c == r) {
          diagonal -= term;
        } else {
          a[r][c] = Exact_rational::t::of_canonical(a[r][c].gmp() - term);
        }
      }
      a[r][r] = Exact_rational::t::of_canonical(diagonal);
      b[r] = Exact_rational::t::of_canonical(right);
    }
    // Cleared so that the next block sees these nodes as outside it.
    for (std::size_t u : block) in_block[u] = none;
    auto solved = Exact_backend::solve_linear_system({}, a, b);
    auto* unique = std::get_if<Exact_linear_system::unique>(&solved);
    if (!unique) broken("singular block");
    for (std::size_t r = 0; r < s; ++r) x[node_of[block[r]]] = unique->solution[r].gmp();
  }

  std::vector<std::optional<Exact_rational::t>> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (g.is_absorbing(i)) out[i] = Exact_rational::zero();
    else if (local[i] != none) out[i] = Exact_rational::t::of_canonical(x[i]);
  }
  return out;
}

}  // namespace Expected_absorption
