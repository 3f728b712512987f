/*
 * Computes the law of a first hit or first return, step by step up to a horizon, as integers over
 * one running denominator. The transition matrix is turned into integer form once; a `walk` then
 * alternates `step`, which moves the mass, with `take`, which removes what has arrived, so that
 * the mass left at the end is the tail. Each step is priced before it is done, and throws when it
 * would pass the size or work bound. The budget carries the work and the kept results from one
 * walk to the next.
 */
#include "analysis/passage_distributions.hpp"

#include <algorithm>
#include <optional>
#include <span>

#include "foundation/exact_size_limit.hpp"

namespace Passage_distributions {

namespace {

std::uint64_t bits(const mpz_class& z) { return static_cast<std::uint64_t>(Exact_rational::bit_length(z)); }
// Rounds up generously, 64 bits giving 2 and 0 bits giving 1, so no product of limb counts is
// zero.
std::uint64_t limbs(std::uint64_t bit_count) { return bit_count / 64 + 1; }

// The common denominator of the nonzero rationals that `each` visits, when they stay within
// the exact size bound written over it; nothing otherwise. Every nonzero value grows by the bits
// the other denominators add, so a few hundred distinct large denominators would multiply the
// input's size by their number: the count is made before that form is built, and stops early
// once the common denominator alone makes it pass. `each(f)` calls f on every nonzero value.
template <class Each>
std::optional<mpz_class> common_denominator_within_bound(const Each& each) {
  std::uint64_t nonzero = 0, widest = 0;
  each([&](const Exact_rational::t& x) {
    ++nonzero;
    widest = std::max(widest, bits(x.den()));
  });
  mpz_class common = 1;
  bool within = true;
  each([&](const Exact_rational::t& x) {
    if (!within || x.den() == 1) return;
    common = Exact_matrix::lcm(common, x.den());
    // Each value takes at least the common denominator's bits less its own.
    const std::uint64_t least = bits(common) > widest ? bits(common) - widest : 0;
    // Every visited value was counted in the first pass, so `nonzero` is at least 1 here. Dividing
    // the bound instead of multiplying `least` avoids overflow.
    if (least > Exact_size_limit::max_matrix_bits / nonzero) within = false;
  });
  if (!within) return std::nullopt;
  std::uint64_t size = bits(common);
  each([&](const Exact_rational::t& x) {
    // An upper bound for the numerator after scaling: 1/3 over 12 is charged 1 + 4 − 2 + 1 = 4
    // bits, while the numerator 4 takes 3. The common denominator is added before the own one is
    // subtracted, so the unsigned sum cannot wrap.
    if (within) size += bits(x.num()) + bits(common) - bits(x.den()) + 1;
    if (size > Exact_size_limit::max_matrix_bits) within = false;
  });
  if (!within) return std::nullopt;
  return common;
}

}  // namespace

Exact_matrix::sparse_integer_form integer_transitions(const Validated_chain::t& chain) {
  const Exact_matrix::t& m = Validated_chain::stochastic_matrix(chain);
  const auto each_entry = [&m](const auto& f) {
    for (std::size_t i = 0; i < m.order(); ++i)
      for (const auto& e : m.nonzeros(i)) f(*e.value);
  };
  // Only the check matters here, and it must precede the conversion, which builds the large form.
  if (!common_denominator_within_bound(each_entry)) throw Exact_size_limit::exceeded();
  return Exact_matrix::sparse_integer_representation(m);
}

walk::walk(const Exact_matrix::sparse_integer_form& p, const std::vector<Exact_rational::t>& v, budget& spent)
    : p_(p), spent_(spent), mass_(p_.order()) {
  auto common = common_denominator_within_bound([&v](const auto& f) {
    for (const auto& x : v)
      if (!Exact_rational::is_zero(x)) f(x);
  });
  if (!common) throw Exact_size_limit::exceeded();
  denominator_ = std::move(*common);
  // The division is exact because each denominator divides the common one: 1/2 and 1/3 become 3
  // and 2 over 6.
  for (std::size_t i = 0; i < v.size() && i < p_.order(); ++i) mass_[i] = v[i].num() * (denominator_ / v[i].den());
}

// The cost is estimated from bit lengths alone, before any big product is formed. A throw
// therefore leaves the masses and denominator as they were, though the work is already charged.
void walk::step() {
  const std::uint64_t factor_bits = bits(p_.denominator);
  const std::uint64_t factor_limbs = limbs(factor_bits);
  std::uint64_t size = spent_.kept_bits + bits(denominator_) + factor_bits;
  std::uint64_t work = 0;
  for (std::size_t i = 0; i < p_.order(); ++i) {
    const std::uint64_t row = p_.row(i).size();
    if (mass_[i] != 0) {
      // Each nonzero mass is multiplied once per entry of its row, and a product has at most the
      // bits of both factors together.
      size += (bits(mass_[i]) + factor_bits) * row;
      work += limbs(bits(mass_[i])) * factor_limbs * row;
    }
    if (!sum_.empty()) {
      size += bits(sum_[i]) + factor_bits;
      work += limbs(bits(sum_[i])) * factor_limbs;
    }
  }
  spent_.work += work;
  if (size > Exact_size_limit::max_matrix_bits || spent_.work > spent_.max_work) throw Exact_size_limit::exceeded();

  std::vector<mpz_class> next(p_.order());
  for (std::size_t i = 0; i < p_.order(); ++i) {
    if (mass_[i] == 0) continue;
    for (const auto& c : p_.row(i)) mpz_addmul(next[c.column].get_mpz_t(), mass_[i].get_mpz_t(), c.numerator.get_mpz_t());
  }
  mass_ = std::move(next);
  denominator_ *= p_.denominator;
  // The running sums share the denominator, so they must grow with it: 3 over 6 becomes 6 over 12
  // when P has denominator 2.
  for (auto& s : sum_) s *= p_.denominator;
}

Exact_rational::t walk::take(const Passage::indices& states) {
  mpz_class arrived;
  for (int s : states) {
    arrived += mass_[static_cast<std::size_t>(s)];
    // Clearing the mass stops it from moving on, so a later arrival is a first one; it also makes
    // a repeated state count once.
    mass_[static_cast<std::size_t>(s)] = 0;
  }
  return over_denominator(arrived);
}

Exact_rational::t walk::total() const {
  mpz_class all;
  for (const auto& m : mass_) all += m;
  return over_denominator(all);
}

void walk::accumulate() {
  // Allocated on first use, so a walk that never accumulates pays nothing for sums in `step`.
  if (sum_.empty()) sum_.assign(p_.order(), mpz_class(0));
  for (std::size_t i = 0; i < p_.order(); ++i) sum_[i] += mass_[i];
}

std::vector<Exact_rational::t> walk::sum() const {
  std::vector<Exact_rational::t> out;
  for (std::size_t i = 0; i < p_.order(); ++i) out.push_back(sum_.empty() ? Exact_rational::zero() : over_denominator(sum_[i]));
  return out;
}

// Charges a result the caller holds on to, so that the size check of later steps includes it.
void walk::keep(const Exact_rational::t& result) { spent_.kept_bits += bits(result.num()) + bits(result.den()); }

Exact_rational::t walk::over_denominator(const mpz_class& numerator) const {
  return Exact_rational::make_exn(numerator, denominator_);
}

// Mass that starts on a target is taken at time 0, before any step. Starting on a state that holds
// with 1/2 and hits with 1/2, horizon 2 gives 0, 1/2, 1/4 and tail 1/4.
law first_passage(const Validated_chain::t& chain, const Passage::indices& targets,
                  const std::vector<Exact_rational::t>& v, long horizon) {
  const auto p = integer_transitions(chain);
  budget spent;
  walk w(p, v, spent);
  law out;
  for (long t = 0; t <= horizon; ++t) {
    if (t > 0) w.step();
    out.probabilities.push_back(w.take(targets));
    w.keep(out.probabilities.back());
  }
  out.tail = w.total();
  return out;
}

namespace {

// Steps before taking, so the start itself is no return and the first entry belongs to time 1. Two
// states that swap give 0, 1 and tail 0 at horizon 2.
law return_law(const Exact_matrix::sparse_integer_form& p, int state, long horizon, budget& spent) {
  std::vector<Exact_rational::t> start(p.order());
  start[static_cast<std::size_t>(state)] = Exact_rational::one();
  walk w(p, start, spent);
  law out;
  for (long t = 1; t <= horizon; ++t) {
    w.step();
    out.probabilities.push_back(w.take({state}));
    w.keep(out.probabilities.back());
  }
  out.tail = w.total();
  // The budget outlives this walk, so the tail is charged for the walks that follow.
  w.keep(out.tail);
  return out;
}

}  // namespace

law positive_return(const Validated_chain::t& chain, int state, long horizon) {
  budget spent;
  return return_law(integer_transitions(chain), state, horizon, spent);
}

std::vector<law> positive_returns(const Validated_chain::t& chain, const Passage::indices& states, long horizon) {
  budget spent;
  return positive_returns(chain, states, horizon, spent);
}

// All states share one integer matrix and one budget, so a long list can pass the bound where each
// state alone would not; the throw then discards the laws already found.
std::vector<law> positive_returns(const Validated_chain::t& chain, const Passage::indices& states, long horizon,
                                  budget& spent) {
  const auto p = integer_transitions(chain);
  std::vector<law> out;
  for (int s : states) out.push_back(return_law(p, s, horizon, spent));
  return out;
}

}  // namespace Passage_distributions
