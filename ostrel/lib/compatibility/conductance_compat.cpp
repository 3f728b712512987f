/*
 * Validates the arguments, runs the exact conductance analysis and writes its outcome as a
 * canonical value object. The unnamed namespace holds the writers for the two structured parts of
 * the answer, the minimizer catalogue and the family descriptor, and invoke puts their output
 * after the fixed fields. An unusable chain returns early with its own error value, a bad option
 * raises, and an analysis failure becomes a not-applicable or failed result instead of an
 * exception.
 */
#include "compatibility/conductance_compat.hpp"

#include "analysis/conductance.hpp"
#include "compatibility/analysis_compat.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/structural_profile_compat.hpp"

namespace Conductance_compat {

namespace {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;
using cv::t;

t numbers(const std::vector<int>& values) {
  cv::Array out;
  for (int v : values) out.items.push_back(ac::count(v));
  return out;
}

// The kind string comes first and tells a reader which of the other fields to expect. The branches
// are if constexpr because each names members that other alternatives may lack, so only the
// matching branch may be compiled for a given type.
t catalogue_value(const Conductance::catalogue& catalogue) {
  ac::fields fields = {{"kind", cv::string(Conductance::catalogue_kind(catalogue))}};
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Conductance::subsets>) {
          cv::Array sets;
          for (const auto& set : c.sets) sets.items.push_back(numbers(set));
          fields.emplace_back("subsets", std::move(sets));
        } else if constexpr (std::is_same_v<C, Conductance::masks>) {
          cv::Array masks;
          for (auto mask : c.values) masks.items.push_back(ac::count(mask));
          fields.emplace_back("masks", std::move(masks));
        } else if constexpr (std::is_same_v<C, Conductance::fixed_size>) {
          fields.emplace_back("size", ac::count(c.size));
        } else if constexpr (std::is_same_v<C, Conductance::star>) {
          fields.emplace_back("center", ac::count(c.center));
          fields.emplace_back("leaves", numbers(c.leaves));
        } else if constexpr (std::is_same_v<C, Conductance::intervals>) {
          fields.emplace_back("order", numbers(c.order));
          fields.emplace_back("length", ac::count(c.length));
        } else {
          // Takes whatever alternative the tests above leave over, so a new alternative without
          // its own branch has to have these five members to compile.
          fields.emplace_back("order", numbers(c.order));
          fields.emplace_back("prefixLengths", numbers(c.prefix_lengths));
          fields.emplace_back("suffixLengths", numbers(c.suffix_lengths));
          fields.emplace_back("unionCounts", numbers(c.union_counts));
          fields.emplace_back("complementCounts", numbers(c.complement_counts));
        }
      },
      catalogue);
  return cv::Object{std::move(fields)};
}

t family_value(const Conductance::family_descriptor& f) {
  cv::Object out{{{"family", cv::string(f.family)}}};
  // Optional parts are left out when unset rather than written as null; the state count is always
  // present.
  if (f.dimension) out.fields.emplace_back("dimension", ac::count(*f.dimension));
  out.fields.emplace_back("stateCount", ac::count(f.state_count));
  if (f.leaf_count) out.fields.emplace_back("leafCount", ac::count(*f.leaf_count));
  if (f.holding) out.fields.emplace_back("holding", cv::rational(*f.holding));
  return out;
}

}  // namespace

t invoke(Callback_runtime::t& runtime, const std::vector<t>& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  // Argument 1 is only ever a structural profile: anything else is ignored.
  const t& profile = ac::argument(args, 1);
  const auto opts = ac::options(ac::argument(args, 2), "Conductance options must be an object.");
  const t& include = opts.field("includeMinimizers");
  // A missing option counts as false, while null, a number or a string raises.
  if (!include.is<cv::Undefined>() && !include.is<cv::Boolean>()) {
    Compat_error::raise_type("includeMinimizers must be a boolean.");
  }
  const bool with_minimizers = include.is<cv::Boolean>() && include.as<cv::Boolean>()->value;

  const auto context = ac::context(chain.value(), profile);
  // The candidate goes into the same context that analyze_with_context receives below, so the
  // request has to come first.
  if (auto candidate = Structural_profile_compat::conductance_candidate(chain.value(), profile)) {
    Structural_context::request_conductance_structure(nullptr, candidate, context);
  }
  Conductance::report_callback report;
  if (auto progress = ac::progress(runtime, 1)) {
    // The sender is copied into the callback because progress ends with this if block, while
    // report is passed to the analysis further down. Without progress, report stays empty and is
    // passed on like that.
    report = [send = *progress](std::uint64_t completed, std::uint64_t projected) {
      send(cv::Object{{{"completedCutCount", cv::bigint(mpz_class(static_cast<unsigned long>(completed)))},
                       {"projectedCutCount", cv::bigint(mpz_class(static_cast<unsigned long>(projected)))}}});
    };
  }
  auto out = Conductance::analyze_with_context(context, report);
  if (!out) {
    switch (out.error()) {
      case Conductance::failure::Trivial_chain:
        return ac::not_applicable("trivial_chain", "Conductance requires at least two states.");
      case Conductance::failure::Reducible_chain:
        return ac::not_applicable("reducible_chain", "Conductance requires an irreducible chain.");
      case Conductance::failure::State_space_limit:
        return ac::not_applicable("state_space_limit", "Exact conductance supports at most 18 states.",
                                  {{"limit", ac::count(Conductance::max_generic_states)}});
      case Conductance::failure::Stationary_unavailable:
        break;
    }
    return ac::stationary_computation_failed();
  }
  const auto& value = out.value();
  ac::fields fields = {{"conductance", cv::rational(value.conductance)}, {"minimizerCount", cv::bigint(value.count)}};
  // The catalogue holds numbers, not state ids, so the state order is written along with it; the
  // count and the family do not depend on this flag.
  if (with_minimizers) {
    fields.emplace_back("minimizerCatalog", catalogue_value(value.minimizers));
    fields.emplace_back("stateOrder", ac::chain_state_ids(chain.value()));
  }
  if (value.family) fields.emplace_back("minimizerFamily", family_value(*value.family));
  return ac::success("success", std::move(fields), value.diagnostics);
}

}  // namespace Conductance_compat
