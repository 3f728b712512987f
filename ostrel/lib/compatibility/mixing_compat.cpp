/*
 * Answers two mixing questions about a Markov chain passed as canonical values. invoke picks the
 * operation by name; both operations decode the chain, options and context through
 * Analysis_compat, run the analysis inside within_size_bound, and turn the outcome back into a
 * canonical object. Progress travels the other way: report_to wraps the caller's callback so that
 * the analysis can call it while it runs. No state is kept here between calls.
 */
#include "compatibility/mixing_compat.hpp"

#include "analysis/mixing.hpp"
#include "compatibility/analysis_compat.hpp"
#include "compatibility/compat_error.hpp"
#include "foundation/invalid_argument.hpp"

namespace Mixing_compat {

namespace {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;
using cv::t;

// {step}, {phase "narrowing"} or {phase "narrowing", step}.
t progress_object(const Mixing::progress_value& v) {
  // Both parts are optional on their own, so a value with neither gives an empty object. Narrowing
  // at step 7 gives phase "narrowing" and then step 7.
  cv::Object out;
  if (v.narrowing) out.fields.emplace_back("phase", cv::string("narrowing"));
  if (v.step) out.fields.emplace_back("step", ac::count(*v.step));
  return out;
}

// Returns an empty callback when no progress was asked for. The lambda copies the report function,
// so it still works once the optional passed in is gone.
Mixing::report_callback report_to(const std::optional<ac::progress_report>& progress) {
  if (!progress) return {};
  return [report = *progress](const Mixing::progress_value& v) { report(progress_object(v)); };
}

t multiple_closed_classes() {
  return ac::not_applicable("multiple_closed_classes", "This analysis needs a unique stationary distribution.");
}

// The count is a number of classes for one kind and a period for the other; any kind but
// Multiple_closed_classes takes the second form.
t obstruction_value(const Mixing::obstruction& o) {
  if (o.what == Mixing::obstruction::kind::Multiple_closed_classes) {
    return cv::Object{{{"kind", cv::string("multiple_closed_classes")}, {"classCount", ac::count(o.count)}}};
  }
  return cv::Object{{{"kind", cv::string("periodic_closed_class")}, {"period", ac::count(o.count)}}};
}

t stationary_value(const Validated_chain::t& chain, const std::optional<std::vector<Exact_rational::t>>& pi) {
  return pi ? ac::distribution_value(chain, *pi) : ac::null_value();
}

t mixing_time(Callback_runtime::t& runtime, const ac::arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const auto epsilon = ac::rational(ac::argument(args, 1));
  if (!epsilon) Compat_error::raise_type("Mixing threshold must be an exact rational.");
  // Both ends are excluded: 1/4 passes, while 0 and 1 raise a range error.
  if (Exact_rational::sign(*epsilon) <= 0 || *epsilon >= Exact_rational::one()) {
    Compat_error::raise_range("Mixing threshold must lie strictly between 0 and 1.");
  }
  const auto opts = ac::options(ac::argument(args, 2));
  const auto context = ac::context(chain.value(), opts);
  // The 2 given to ac::progress is the position of the options argument read above, so the two
  // must change together.
  auto out = ac::within_size_bound(
      [&] { return Mixing::time_dispatch_with_context(context, *epsilon, report_to(ac::progress(runtime, 2))); });
  if (!out.value) return ac::stationary_computation_failed();
  const auto& value = out.value.value();
  using status = Mixing::mixing_time::status;
  // Indexed by the numeric value of status, so the order here must match the order of the enum.
  static const char* const names[] = {"finite", "does_not_mix", "not_found_within_limit"};
  cv::Array obstructions;
  for (const auto& o : value.obstructions) obstructions.items.push_back(obstruction_value(o));
  ac::fields fields = {
      {"mixingTime", value.what == status::Finite ? ac::count(value.steps) : ac::null_value()},
      {"maxSteps", ac::count(Mixing::max_steps)},
      {"epsilon", cv::rational(*epsilon)},
      {"obstructions", std::move(obstructions)},
      {"stationaryDistribution", stationary_value(chain.value(), out.stationary)},
  };
  if (!out.diagnostics) fields.emplace_back("diagnostics", ac::null_value());
  return ac::success(names[static_cast<int>(value.what)], std::move(fields), out.diagnostics);
}

t mixing_profile(Callback_runtime::t& runtime, const ac::arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const int horizon = ac::horizon(ac::argument(args, 1));
  const auto opts = ac::options(ac::argument(args, 2));
  const auto context = ac::context(chain.value(), opts);
  auto out = ac::within_size_bound(
      [&] { return Mixing::profile_dispatch_with_context(context, horizon, report_to(ac::progress(runtime, 2))); });
  if (!out.value) {
    // Several closed classes make the profile not applicable, whereas mixing_time lists them as an
    // obstruction in a normal answer.
    if (out.value.error() == Mixing::failure::Multiple_closed_classes) return multiple_closed_classes();
    return ac::stationary_computation_failed();
  }
  return ac::success("success",
                     {{"horizon", ac::count(horizon)},
                      {"distances", ac::rationals_value(out.value.value())},
                      {"stationaryDistribution", stationary_value(chain.value(), out.stationary)}},
                     out.diagnostics);
}

}  // namespace

t invoke(Callback_runtime::t& runtime, const std::string& name, const std::vector<t>& args) {
  if (name == "MarkovChainAnalysis.analyzeMixingTime") return mixing_time(runtime, args);
  if (name == "MarkovChainAnalysis.analyzeMixingProfile") return mixing_profile(runtime, args);
  throw Invalid_argument("Unknown mixing compatibility operation");
}

}  // namespace Mixing_compat
