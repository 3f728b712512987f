/*
 * Turns an argument list into a chain, runs the exact coalescence analysis on it and wraps the
 * outcome as a canonical value. A chain that cannot be built and an exceeded limit come back as
 * returned values too. A completed analysis yields either a finite time or the obstruction that
 * rules one out.
 */
#include "compatibility/coalescence_compat.hpp"

#include "analysis/coalescence.hpp"
#include "compatibility/analysis_compat.hpp"

namespace Coalescence_compat {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;

namespace {

cv::t obstruction_value(const Coalescence::obstruction& why) {
  if (const auto* classes = std::get_if<Coalescence::multiple_closed_classes>(&why)) {
    return cv::Object{{{"kind", cv::string("multiple_closed_classes")}, {"classCount", ac::count(classes->class_count)}}};
  }
  if (const auto* periodic = std::get_if<Coalescence::periodic_closed_class>(&why)) {
    return cv::Object{{{"kind", cv::string("periodic_closed_class")}, {"period", ac::count(periodic->period)}}};
  }
  // The remaining alternative carries no count; one added to the variant would also land here
  // until it gets its own branch.
  return cv::Object{{{"kind", cv::string("hypercube_parity")}}};
}

}  // namespace

cv::t invoke(const std::vector<cv::t>& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  auto out = Coalescence::analyze(chain.value());
  if (!out) {
    if (out.error() == Coalescence::failure::State_space_limit) {
      return ac::failed("coalescence_state_space_limit", "Exact calculation exceeds the 8,192-state limit.",
                        {{"limit", ac::count(static_cast<long long>(Coalescence::max_states))}});
    }
    // Every error other than State_space_limit is reported as the equation limit. The message
    // spells the number out, while `limit` follows the constant.
    return ac::failed("coalescence_equation_limit", "Exact calculation exceeds the 8,192-equation limit.",
                      {{"limit", ac::count(static_cast<long long>(Coalescence::max_configurations))}});
  }
  if (const auto* done = std::get_if<Coalescence::finite>(&out.value())) {
    return ac::success("finite", {{"coalescenceTime", cv::rational(done->time)},
                                  {"configurationCount", ac::count(static_cast<long long>(done->configuration_count))}});
  }
  return ac::success("infinite", {{"obstruction", obstruction_value(std::get<Coalescence::obstruction>(out.value()))}});
}

}  // namespace Coalescence_compat
