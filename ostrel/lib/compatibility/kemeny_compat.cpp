/*
 * Computes Kemeny's constant of the chain in the arguments and answers it with the stationary
 * distribution and the diagnostics; a chain that cannot be read returns its own error value.
 */
#include "compatibility/kemeny_compat.hpp"

#include "analysis/kemeny.hpp"
#include "compatibility/analysis_compat.hpp"

namespace Kemeny_compat {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;

cv::t invoke(const std::vector<cv::t>& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  auto out = Kemeny::analyze_dispatch_with_context(Structural_context::create(chain.value()));
  if (!out.value) {
    // Only reducibility is answered as not applicable; any other failure counts as a failed
    // stationary computation.
    if (out.value.error() == Kemeny::failure::Reducible_chain) {
      return ac::not_applicable("reducible_chain", "Kemeny's constant requires an irreducible chain.");
    }
    return ac::stationary_computation_failed();
  }
  return ac::success("success",
                     {{"kemenyConstant", cv::rational(out.value.value())},
                      {"stationaryDistribution", ac::distribution_value(chain.value(), *out.stationary)}},
                     out.diagnostics);
}

}  // namespace Kemeny_compat
