#include "compatibility/structure_compat.hpp"

#include <algorithm>
#include <optional>

#include "analysis/archetypes.hpp"
#include "analysis/structure.hpp"
#include "compatibility/analysis_compat.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/distribution_compat.hpp"

namespace Structure_compat {

namespace {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;
using cv::t;

t optional_count(const std::optional<long>& n) { return n ? ac::count(*n) : ac::null_value(); }

// The period every class with a period shares; nothing when none has one or they disagree.
std::optional<long> common_period(const Structure::t& s) {
  std::optional<long> out;
  for (const auto& c : s.classes) {
    if (!c.period) continue;
    if (out && *out != *c.period) return std::nullopt;
    out = c.period;
  }
  return out;
}

bool uniform(const std::vector<Exact_rational::t>& masses) {
  return std::all_of(masses.begin(), masses.end(), [&](const auto& m) { return m == masses.front(); });
}

// What the analysis answer is made from: the structure's lists and distributions with the
// chain's state ids, taken out of the structure so that the chain (its matrix, topology and
// records) and the structural context have gone before the answer is made.
struct answer_parts {
  std::vector<std::string> ids;
  std::vector<Structure::communicating_class> classes;
  std::vector<int> recurrent_states, transient_states;
  bool irreducible = false, unique_stationary = false;
  std::optional<long> period;
  long closed_class_period = 1;
  std::optional<Structure::distribution> stationary;
  std::vector<std::pair<std::vector<int>, Structure::distribution>> class_stationaries;
  std::vector<std::optional<Exact_rational::t>> positive_returns;
  std::optional<Query_planner::diagnostics> diagnostics;
};

// The parts of the chain's analysis; the chain's "invalid_chain" document, or the failure
// document, when there is none.
Result::t<answer_parts, t> analyzed(arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return Result::error(chain.error());
  ac::release_graph(args);
  const auto opts = ac::options(ac::argument(args, 1));
  const auto context = ac::context(chain.value(), opts);
  auto run = Structure::analyze_dispatch_with_context(context);
  if (!run.value) return Result::error(ac::stationary_computation_failed());
  Structure::t& s = run.value.value();
  const std::optional<long> period = common_period(s);  // before the classes are moved out
  return answer_parts{Archetypes::state_id_texts(chain.value()),
                      std::move(s.classes),
                      std::move(s.recurrent_states),
                      std::move(s.transient_states),
                      s.irreducible,
                      s.unique_stationary,
                      period,
                      s.closed_class_period,
                      std::move(s.stationary),
                      std::move(s.class_stationaries),
                      std::move(s.positive_returns),
                      std::move(run.diag)};
}

t positive_return_times(const answer_parts& s) {
  cv::Array out;
  out.items.reserve(s.ids.size());
  for (std::size_t i = 0; i < s.ids.size(); ++i) {
    if (const auto& r = s.positive_returns[i]) {
      out.items.push_back(ac::finite_entry(s.ids[i], *r));
    } else {
      out.items.push_back(ac::infinite_entry(
          s.ids[i], "transient_state", "The chain can leave this state and never return, so its expected return time is infinite."));
    }
  }
  return out;
}

t analyze_chain(arguments& args) {
  const auto parts = analyzed(args);
  if (!parts) return parts.error();
  const answer_parts& s = parts.value();
  const auto& ids = s.ids;
  cv::Array classes;
  for (const auto& k : s.classes) {
    classes.items.push_back(ac::object({{"stateIds", ac::state_id_set(ids, k.indices)},
                                         {"closed", ac::boolean(k.closed)},
                                         {"recurrent", ac::boolean(k.closed)},
                                         {"period", optional_count(k.period)}}));
  }
  cv::Array class_distributions;
  for (const auto& [members, pi] : s.class_stationaries) {
    long position = 0;
    while (position < static_cast<long>(s.classes.size()) &&
           !Structure::same_indices(s.classes[static_cast<std::size_t>(position)].indices, members)) {
      ++position;
    }
    class_distributions.items.push_back(ac::object({{"classIndex", ac::count(position)},
                                                     {"stateIds", ac::state_id_set(ids, members)},
                                                     {"stationary", ac::rationals_value(pi)}}));
  }
  const bool unique = s.unique_stationary && s.stationary.has_value();
  return ac::success(
      "success",
      {{"stateIds", ac::chain_state_ids(ids)},
       {"recurrentIds", ac::state_id_set(ids, s.recurrent_states)},
       {"transientIds", ac::state_id_set(ids, s.transient_states)},
       {"communicatingClasses", std::move(classes)},
       {"irreducible", ac::boolean(s.irreducible)},
       {"uniqueStationary", ac::boolean(s.unique_stationary)},
       {"period", optional_count(s.period)},
       {"closedClassPeriod", ac::count(s.closed_class_period)},
       {"stationaryDistribution", s.stationary ? ac::distribution_value(ids, *s.stationary) : ac::null_value()},
       {"hasUniformStationaryDistribution", ac::boolean(unique && uniform(*s.stationary))},
       {"stationaryGroups", unique ? groups(ids, *s.stationary) : t(cv::Array{})},
       {"stationaryClassDistributions", std::move(class_distributions)},
       {"positiveReturnTimes", positive_return_times(s)}},
      s.diagnostics);
}

t analyze_stationary_decomposition(const arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const auto run = Structure::analyze_dispatch_with_context(Structural_context::create(chain.value()));
  if (!run.value) return ac::stationary_computation_failed();
  const Structure::t& s = run.value.value();
  cv::Array extremal;
  for (const auto& [members, pi] : s.class_stationaries) {
    extremal.items.push_back(ac::object({{"closedClassStateIds", ac::state_id_set(chain.value(), members)},
                                          {"distribution", ac::distribution_value(chain.value(), pi)}}));
  }
  return ac::success("success",
                     {{"closedClassCount", ac::count(static_cast<long long>(s.class_stationaries.size()))},
                      {"extremalDistributions", std::move(extremal)}},
                     run.diag);
}

t group_stationary_distribution(const arguments& args) {
  std::vector<std::string> ids;
  std::vector<Exact_rational::t> masses;
  for (auto& [id, mass] : Distribution_compat::normalize(ac::argument(args, 0), ac::argument(args, 1))) {
    ids.push_back(id);
    masses.push_back(mass);
  }
  return ac::success("success", {{"groups", groups(ids, masses)}});
}

}  // namespace

t groups(const std::vector<std::string>& ids, const std::vector<Exact_rational::t>& masses) {
  std::vector<int> by_mass(masses.size());
  for (std::size_t i = 0; i < masses.size(); ++i) by_mass[i] = static_cast<int>(i);
  auto mass = [&](int i) -> const Exact_rational::t& { return masses[static_cast<std::size_t>(i)]; };
  std::stable_sort(by_mass.begin(), by_mass.end(), [&](int a, int b) { return mass(b) < mass(a); });
  cv::Array out;
  for (std::size_t first = 0; first < by_mass.size();) {
    std::size_t last = first;
    while (last < by_mass.size() && mass(by_mass[last]) == mass(by_mass[first])) ++last;
    cv::Array member_ids;
    for (int i : Archetypes::sorted_indices(ids, {by_mass.begin() + static_cast<long>(first), by_mass.begin() + static_cast<long>(last)})) {
      member_ids.items.push_back(cv::string(ids[static_cast<std::size_t>(i)]));
    }
    out.items.push_back(ac::object({{"stateIds", std::move(member_ids)}, {"value", cv::rational(mass(by_mass[first]))}}));
    first = last;
  }
  return out;
}

t invoke(const std::string& name, arguments& args) {
  if (name == "MarkovChainAnalysis.analyzeChain") return analyze_chain(args);
  if (name == "MarkovChainAnalysis.analyzeStationaryDecomposition") return analyze_stationary_decomposition(args);
  if (name == "MarkovChainAnalysis.groupStationaryDistribution") return group_stationary_distribution(args);
  Compat_error::raise_range("Unknown Stage-3 structure operation: " + name);
}

}  // namespace Structure_compat
