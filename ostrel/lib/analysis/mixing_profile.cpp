// Mixing profile: the worst-case distances d(0), …, d(T) themselves.

#include <cstdint>
#include <string>

#include "analysis/hypercube_quotient.hpp"
#include "analysis/mixing.hpp"
#include "analysis/structure.hpp"
#include "chain/distribution.hpp"
#include "foundation/exact_size_limit.hpp"
#include "foundation/invalid_argument.hpp"

namespace Mixing {

namespace {

using vector = std::vector<Exact_rational::t>;
using distances = Result::t<vector>;

Exact_rational::t distance(const vector& row, const vector& pi) {
  auto d = Distribution::total_variation(row, pi);
  if (!d) throw Invalid_argument("Mixing.profile: " + d.error());
  return d.value();
}

void send_step(const report_callback& report, int t) {
  if (report) report(progress_value{false, t});
}

// The distances found so far. Each one can be as large as a whole row, so a long horizon could
// gather far more than any single matrix holds: stop once the list would pass the same bound.
class distance_list {
 public:
  void add(Exact_rational::t d) {
    const auto [num_bits, den_bits] = Exact_rational::max_component_bits(d);
    bits_ += static_cast<std::uint64_t>(num_bits + den_bits);
    if (bits_ > Exact_size_limit::max_matrix_bits) throw Exact_size_limit::exceeded();
    values_.push_back(std::move(d));
  }
  vector take() { return std::move(values_); }

 private:
  vector values_;
  std::uint64_t bits_ = 0;
};

// The rows of P^t as integers over one common denominator, stepped by the integer form of P:
// the products then need no reduction entry by entry, and the size bound of exact products
// stops rows that would outgrow it.
distances generic(const Validated_chain::t& chain, const vector& pi, int horizon, const report_callback& report) {
  const Exact_matrix::tick nothing = [] {};
  const auto& p = Validated_chain::stochastic_matrix(chain);
  // The rows of P^t are made as I·P, P·P, …: when one of the first two products would pass the
  // bound, the distances before it come from the stored entries of P, and the refusal before
  // any n × n rows are built.
  const std::uint64_t n = p.order(), bits = Exact_matrix::integer_form_bits(p);
  const auto product_fits = [&](std::uint64_t rows_bits) {
    return Exact_size_limit::within(n, n, Exact_size_limit::product_entry_bits(rows_bits, bits, n));
  };
  const int unpowered = !product_fits(1) ? 0 : !product_fits(bits) ? 1 : horizon;
  if (unpowered < horizon) {
    distance_list out;
    for (int t = 0; t <= unpowered; ++t) {
      out.add(Exact_matrix::maximum_total_variation_unpowered(p, t, pi));
      send_step(report, t);
    }
    throw Exact_size_limit::exceeded();
  }
  const auto step = Exact_matrix::integer_representation(p, nothing);
  auto rows = Exact_matrix::identity_integer(p.order());
  distance_list out;
  for (int t = 0; t <= horizon; ++t) {
    out.add(Exact_matrix::maximum_total_variation(rows, pi));
    send_step(report, t);
    if (t < horizon) rows = Exact_matrix::multiply_integer(rows, step, nothing);
  }
  return out.take();
}

// The walk is vertex-transitive and uniform on the shells around its start.
distances hypercube(const Structural_context::t& context, int horizon, const report_callback& report) {
  const auto certificate = Structural_context::cached_hypercube_walk(context);
  if (!certificate) return Result::error(std::string("no hypercube walk certificate"));
  const int d = certificate->hypercube.dimension;
  const auto kernel = Hypercube_quotient::shell_kernel(d, certificate->holding);
  const auto sigma = Hypercube_quotient::shell_stationary(d);
  vector row(sigma.size(), Exact_rational::zero());
  row[0] = Exact_rational::one();
  distance_list out;
  for (int t = 0; t <= horizon; ++t) {
    out.add(distance(row, sigma));
    send_step(report, t);
    if (t < horizon) row = Exact_matrix::advance(row, kernel);
  }
  return out.take();
}

}  // namespace

analysis_outcome<vector> profile_dispatch_with_context(const Structural_context::t& context, int horizon,
                                                       const report_callback& report, Query_planner::mode m) {
  if (horizon < 0 || horizon > max_steps) throw Invalid_argument("Mixing.profile: horizon out of range");
  const auto structure = Structure::analyze_dispatch_with_context(context).value;
  if (!structure) return {Result::error(failure::Stationary_unavailable), std::nullopt, std::nullopt, std::nullopt};
  if (!structure->unique_stationary) {
    return {Result::error(failure::Multiple_closed_classes), std::nullopt, std::nullopt, std::nullopt};
  }
  const vector& pi = *structure->stationary;
  const auto& chain = Structural_context::chain(context);
  const auto plan = Query_planner::plan_mixing_profile(chain, horizon, static_cast<bool>(report), context);
  auto run = Query_planner::run<distances>(m, plan, [&] { return generic(chain, pi, horizon, report); },
                                           std::function<distances()>([&] { return hypercube(context, horizon, report); }));
  auto lift = [](const distances& d) -> Result::t<vector, failure> { return d.value(); };
  std::optional<Result::t<vector, failure>> reference;
  if (run.reference) reference = lift(*run.reference);
  return {lift(run.value), std::move(run.diag), pi, std::move(reference)};
}

}  // namespace Mixing
