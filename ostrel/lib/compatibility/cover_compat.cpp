/*
 * Computes cover times and writes the parts that edge-cover results share with them. cover_times
 * parses the chain, options and starting distribution, runs Cover::analyze, and then passes the
 * resulting values to entries for one entry per state and to start_entry for the average under the
 * starting distribution. An analysis that outgrows the bounds of the augmented chain ends in
 * limit_failure instead.
 */
#include "compatibility/cover_compat.hpp"

#include <optional>

#include "analysis/cover.hpp"
#include "compatibility/compat_error.hpp"

namespace Cover_compat {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;

namespace {

// A value with no finite amount must carry an infinite reason, since the second return
// dereferences it.
cv::t entry(const std::optional<std::string>& state_id, const Passage::value& value, const std::string& explanation) {
  if (auto amount = Passage::finite_amount(value)) return ac::finite_entry(state_id, *amount);
  return ac::infinite_entry(state_id, Passage::reason_name(*Passage::infinite_reason(value)), explanation);
}

cv::t cover_times(const std::vector<cv::t>& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  // The structural profile is accepted but no cover computation uses a hint.
  const auto opts = ac::options(ac::argument(args, 1));
  const auto start = ac::starting_distribution(ac::argument(args, 0), opts.field("startingDistribution"));
  auto out = Cover::analyze(chain.value());
  if (!out) return limit_failure(out.error());
  const auto& values = out.value().values;
  return ac::success(
      "success",
      {{"coverTimes", entries(chain.value(), values, "From this starting state the chain may never visit every state.")},
       {"startCoverTime",
        start_entry(start, values,
                    "The starting distribution assigns nonzero probability to states from which the chain may never "
                    "visit every state.")},
       {"augmentedStateCount", ac::count(static_cast<long long>(out.value().pair_count))}});
}

}  // namespace

// Every failure other than State_limit is reported as the equation limit. The messages spell their
// limits out while the limit field reads the constants, so the two have to be changed together.
cv::t limit_failure(Augmented::failure f) {
  if (f == Augmented::failure::State_limit) {
    return ac::failed("augmented_state_space_limit", "Exact calculation exceeds the 8,192-state limit.",
                      {{"limit", ac::count(static_cast<long long>(Augmented::max_states))}});
  }
  return ac::failed("augmented_equation_limit", "Exact calculation exceeds the 65,536-term limit.",
                    {{"limit", ac::count(static_cast<long long>(Augmented::max_terms))}});
}

cv::t entries(const Validated_chain::t& chain, const std::vector<Passage::value>& values,
              const std::string& explanation) {
  const auto ids = Validated_chain::state_ids(chain);
  cv::Array out;
  // Ids and values are matched by index, so values must follow the chain's state order and be no
  // longer than it.
  for (std::size_t i = 0; i < values.size(); ++i) out.items.push_back(entry(ids[i].text(), values[i], explanation));
  return out;
}

cv::t start_entry(const ac::starting_distribution_t& start, const std::vector<Passage::value>& values,
                  const std::string& explanation) {
  // Only a distribution of kind Given has an average; its entry carries no state id because it
  // belongs to no single state.
  if (start.kind != ac::starting_distribution_t::Given) return ac::null_value();
  return entry(std::nullopt, Passage::aggregate(values, start.masses), explanation);
}

cv::t invoke(const std::string& name, const std::vector<cv::t>& args) {
  if (name == "MarkovChainAnalysis.analyzeCoverTimes") return cover_times(args);
  Compat_error::raise_range("Unknown Stage-5 cover operation: " + name);
}

}  // namespace Cover_compat
