/*
 * Finds the first step at which a distance reaches a threshold, and supplies the exact comparisons
 * for such a search. threshold_search sees the distance only through the sign its callback
 * returns, so it works for any non-increasing distance. comparator produces such signs: it refuses
 * or restricts work on chains whose powers are too large, otherwise asks the accelerator made at
 * construction, and computes exactly when that gives no answer.
 */
#include "analysis/mixing.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "chain/distribution.hpp"
#include "foundation/exact_backend.hpp"
#include "foundation/exact_size_limit.hpp"
#include "foundation/invalid_argument.hpp"

namespace Mixing {

namespace {

accelerator_factory& slot() {
  // A function-local static is built on first use, so a factory can be registered even during
  // static initialization elsewhere.
  static accelerator_factory value;
  return value;
}

int sign_against(const Exact_rational::t& distance, const Exact_rational::t& epsilon) {
  return Exact_rational::compare(distance, epsilon);
}

}  // namespace

void register_generic_accelerator(accelerator_factory factory) { slot() = std::move(factory); }

const accelerator_factory& generic_accelerator() { return slot(); }

std::optional<int> threshold_search(const comparison& compare, const report_callback& report) {
  auto send = [&](bool narrowing, std::optional<int> step) {
    if (report) report(progress_value{narrowing, step});
  };
  send(false, 0);
  if (compare(0) <= 0) return 0;
  int lo = 0;
  int hi = 0;
  // Keeps d(lo) above the threshold, and d(hi) at or below it once found. If the answer is 6,
  // steps 1, 2, 4 and 8 leave lo = 4 and hi = 8; then 6 lowers hi and 5 raises lo, giving 6. After
  // 512 the cap makes the next step 999 rather than 1024.
  for (int t = 1;; t = std::min(2 * t, max_steps)) {
    send(false, t);
    if (compare(t) <= 0) {
      hi = t;
      break;
    }
    lo = t;
    if (t == max_steps) return std::nullopt;
  }
  if (hi - lo > 1) {
    send(true, std::nullopt);
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      send(true, mid);
      (compare(mid) <= 0 ? hi : lo) = mid;
    }
  }
  return hi;
}

comparator::comparator(const Exact_matrix::t& p, std::vector<Exact_rational::t> pi, Exact_rational::t epsilon)
    : p_(p), pi_(std::move(pi)), epsilon_(std::move(epsilon)), powers_fit_(Exact_matrix::square_within_size(p)) {
  // Returning here leaves the cache and accelerator unset; both compare methods test the same flag
  // before touching either.
  if (!powers_fit_) return;
  cache_ = Exact_matrix::create_power_cache(p);
  // Uses the members, since the pi and epsilon parameters have already been moved from.
  if (const auto& factory = generic_accelerator()) record_ = factory(Exact_matrix::to_array_copy(p), pi_, epsilon_);
}

comparator::~comparator() {
  try {
    release();
  } catch (...) {
    // A release that fails has nothing left to free; the search's own outcome stands.
  }
}

int comparator::compare_unpowered(int t, std::optional<std::size_t> start) const {
  if (t >= 2) throw Exact_size_limit::exceeded();
  if (!start) return sign_against(Exact_matrix::maximum_total_variation_unpowered(p_, t, pi_), epsilon_);
  if (*start >= p_.order()) throw std::out_of_range("Mixing.comparator: start state outside the chain");
  const Exact_matrix::entry unit{*start, &Exact_rational::one()};
  // At t = 0 the row is a single one at the start state, at t = 1 it is that state's stored row of
  // P, so neither needs a matrix product.
  const auto row = t == 0 ? std::span<const Exact_matrix::entry>(&unit, 1) : p_.nonzeros(start.value());
  return sign_against(Exact_matrix::row_total_variation(row, pi_), epsilon_);
}

int comparator::compare(int t) {
  if (!powers_fit_) return compare_unpowered(t, std::nullopt);
  if (record_ && record_->worst_case) {
    if (auto answer = record_->worst_case(mpz_class(t), {})) return *answer;
  }
  auto exact = Exact_matrix::maximum_total_variation_power_compare({}, &cache_, p_, t, pi_, epsilon_);
  if (!exact) throw Invalid_argument("Mixing.generic_comparator: " + exact.error());
  return exact.value();
}

int comparator::compare_from(int t, std::size_t start) {
  if (!powers_fit_) return compare_unpowered(t, start);
  if (record_ && record_->from_state) {
    if (auto answer = record_->from_state(mpz_class(t), start, {})) return *answer;
  }
  std::vector<Exact_rational::t> unit(p_.order(), Exact_rational::zero());
  unit.at(start) = Exact_rational::one();
  auto distance = Distribution::total_variation(Exact_backend::evolve_vector(unit, p_, t), pi_);
  if (!distance) throw Invalid_argument("Mixing.generic_comparator: " + distance.error());
  return sign_against(distance.value(), epsilon_);
}

void comparator::release() {
  if (released_) return;
  // Set before the callback runs, so a release that throws is not tried again by the destructor.
  // Comparisons made afterwards find no record and take the exact path.
  released_ = true;
  if (!record_) return;
  auto record = std::move(*record_);
  record_.reset();
  if (record.release) record.release();
}

}  // namespace Mixing
