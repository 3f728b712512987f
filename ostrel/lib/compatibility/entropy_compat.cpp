/*
 * Analyses the chain's entropy rate in the structural context made from its options, and writes
 * the rate in nats and bits beside the rational terms and the stationary distribution.
 */
#include "compatibility/entropy_compat.hpp"

#include "analysis/entropy.hpp"
#include "compatibility/analysis_compat.hpp"

namespace Entropy_compat {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;

cv::t invoke(const std::vector<cv::t>& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const auto opts = ac::options(ac::argument(args, 1));
  auto out = Entropy::analyze(ac::context(chain.value(), opts));
  if (!out) {
    // Only this failure has a result of its own; any other is reported as a failed stationary
    // computation.
    if (out.error() == Entropy::failure::Multiple_closed_classes) {
      return ac::not_applicable("multiple_closed_classes", "This analysis needs a unique stationary distribution.");
    }
    return ac::stationary_computation_failed();
  }
  cv::Array terms;
  // Probability and weight are written as rationals, so the terms carry no rounding of their own.
  for (const auto& term : out->terms) {
    terms.items.push_back(
        cv::Object{{{"probability", cv::rational(term.probability)}, {"weight", cv::rational(term.weight)}}});
  }
  return ac::success("success", {{"entropyRate", ac::number(out->nats)},
                                 {"entropyRateBits", ac::number(out->bits)},
                                 {"logarithmTerms", std::move(terms)},
                                 {"stationaryDistribution", ac::distribution_value(chain.value(), out->stationary)}});
}

}  // namespace Entropy_compat
