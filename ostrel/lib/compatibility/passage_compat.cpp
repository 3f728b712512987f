/*
 * Answers questions about how a Markov chain reaches, leaves or revisits sets of states. invoke
 * selects a handler by name, and each handler decodes the chain first, returning a decoding error
 * as its result, then reads the remaining arguments, runs the analysis and builds a canonical
 * object. Analysis results are vectors matched to states by position, with id texts taken from
 * Archetypes::state_id_texts. Infinite values are turned into entries with a reason and an
 * explanation. The handlers for hitting times, splitting and expected visits also take a
 * checkpoint from the runtime; the others run without one.
 */
#include "compatibility/passage_compat.hpp"

#include <optional>

#include "analysis/archetypes.hpp"
#include "analysis/hitting.hpp"
#include "analysis/passage_distributions.hpp"
#include "analysis/splitting.hpp"
#include "analysis/visits.hpp"
#include "compatibility/analysis_compat.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/distribution_compat.hpp"
#include "foundation/exact_size_limit.hpp"

namespace Passage_compat {

namespace {

namespace ac = Analysis_compat;
namespace cv = Canonical_value;
using cv::t;
using Query_planner::mode;

// What an infinite hitting or escape time means, for one starting state or for a starting
// distribution: the hitting card reads `explanation`, the escape card (targets = the states
// outside S) `escapeExplanation`.
struct wording {
  const char* explanation;
  const char* escape_explanation;
};

// Chooses among four text pairs from two yes/no facts: whether the targets are unreachable, and
// whether the subject is a distribution or a single state. Any reason other than
// Targets_unreachable gets the softer "may" wording.
wording hitting_wording(Passage::reason why, bool distribution) {
  const bool unreachable = why == Passage::reason::Targets_unreachable;
  if (distribution) {
    if (unreachable) {
      return {"The starting distribution assigns nonzero probability to states from which the chain cannot reach the "
              "target set.",
              "The starting distribution assigns nonzero probability to states from which the chain cannot leave S."};
    }
    return {"The starting distribution assigns nonzero probability to states from which the chain may never reach the "
            "target set.",
            "The starting distribution assigns nonzero probability to states from which the chain may stay in S "
            "forever."};
  }
  if (unreachable) {
    return {"The chain cannot reach the target set from this starting state.",
            "The chain cannot leave S from this starting state."};
  }
  return {"From this starting state the chain may never reach the target set.",
          "From this starting state the chain may stay in S forever."};
}

// A value is either finite or has an infinite reason, and the dereference below depends on that. A
// missing state_id marks the aggregate over a starting distribution, which selects the
// distribution wording.
t hitting_entry(const std::optional<std::string>& state_id, const Passage::value& value) {
  if (auto amount = Passage::finite_amount(value)) return ac::finite_entry(state_id, *amount);
  const Passage::reason why = *Passage::infinite_reason(value);
  const wording words = hitting_wording(why, !state_id);
  return ac::infinite_entry(state_id, Passage::reason_name(why), words.explanation, words.escape_explanation);
}

// Pairs values[i] with ids[i], so ids must be in the same order and at least as long as values.
t hitting_entries(const std::vector<std::string>& ids, const std::vector<Passage::value>& values) {
  cv::Array out;
  for (std::size_t i = 0; i < values.size(); ++i) out.items.push_back(hitting_entry(ids[i], values[i]));
  return out;
}

// [{stateId, value}] in chain order.
t state_values(const std::vector<std::string>& ids, const std::vector<Exact_rational::t>& values) {
  cv::Array out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    out.items.push_back(cv::Object{{{"stateId", cv::string(ids[i])}, {"value", cv::rational(values[i])}}});
  }
  return out;
}

// Drops the ids from the normalized assignments and keeps the masses in the order normalize gives.
// The analyses receive only this vector, so its order is the sole link between a mass and its
// state.
std::vector<Exact_rational::t> masses(const t& graph, const t& assignments) {
  std::vector<Exact_rational::t> out;
  for (auto& [id, mass] : Distribution_compat::normalize(graph, assignments)) out.push_back(std::move(mass));
  return out;
}

t analyze_hitting_times(Callback_runtime::t& runtime, ac::arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const auto targets = ac::state_set(chain.value(), ac::argument(args, 1));
  const ac::options_t opts = ac::options(ac::argument(args, 2));
  // This reads the graph argument, so it has to come before release_graph below; the chain was
  // already decoded from args at the top.
  const auto start = ac::starting_distribution(ac::argument(args, 0), opts.field("startingDistribution"));
  ac::release_graph(args);
  // The 2 is the position of the options argument; the other handlers that use a checkpoint pass
  // 3, because their options come one place later.
  const auto checkpoint = ac::checkpoint(runtime, 2, opts);
  const auto context = ac::context(chain.value(), opts);
  const auto run = Hitting::analyze_dispatch_with_context(mode::Automatic, context, targets, checkpoint);
  const auto& values = run.value.value();
  const auto ids = Archetypes::state_id_texts(chain.value());
  ac::fields fields{{"targetStateIds", ac::state_id_set(chain.value(), targets)},
                    {"hittingTimes", hitting_entries(ids, values)}};
  // Given adds the aggregated entry and Null an explicit null; for any other kind the
  // startHittingTime field is left out altogether.
  if (start.kind == ac::starting_distribution_t::Given) {
    fields.emplace_back("startHittingTime", hitting_entry(std::nullopt, Passage::aggregate(values, start.masses)));
  } else if (start.kind == ac::starting_distribution_t::Null) {
    fields.emplace_back("startHittingTime", ac::null_value());
  }
  return ac::success("success", std::move(fields), run.diag);
}

t analyze_commute_time(const ac::arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const int i = ac::state(chain.value(), ac::argument(args, 1));
  const int j = ac::state(chain.value(), ac::argument(args, 2));
  const auto commute = Hitting::commute(mode::Automatic, Structural_context::create(chain.value()), i, j);
  const auto ids = Archetypes::state_id_texts(chain.value());
  // An infinite commute time is still a successful answer: the status text changes, and reason and
  // explanation stand where value would be.
  std::string status = "finite";
  ac::fields fields;
  if (auto amount = Passage::finite_amount(commute.value)) {
    fields.emplace_back("value", cv::rational(*amount));
  } else {
    status = "infinite";
    fields.emplace_back("reason", cv::string(Passage::reason_name(*Passage::infinite_reason(commute.value))));
    fields.emplace_back("explanation", cv::string("The chain may never travel from one of the two states to the other."));
  }
  const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
  // Each hitting vector is indexed by starting state. With i = 2 and j = 5, the forward entry is
  // element 2 of the forward run and the backward entry is element 5 of the backward run.
  fields.emplace_back("forwardHittingTime", hitting_entry(ids[ui], commute.forward.value.value()[ui]));
  fields.emplace_back("backwardHittingTime", hitting_entry(ids[uj], commute.backward.value.value()[uj]));
  // Two runs lie behind one answer, so their diagnostics go into an array, forward first, instead
  // of being passed to ac::success as a single record.
  fields.emplace_back("diagnostics", cv::Array{{ac::diagnostics_value(commute.forward.diag),
                                                ac::diagnostics_value(commute.backward.diag)}});
  return ac::success(status, std::move(fields));
}

t analyze_splitting_probabilities(Callback_runtime::t& runtime, const ac::arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const auto a = ac::state_set(chain.value(), ac::argument(args, 1));
  const auto b = ac::state_set(chain.value(), ac::argument(args, 2));
  const ac::options_t opts = ac::options(ac::argument(args, 3));
  // Read leniently: only a String naming a state is a start.
  std::optional<int> start;
  // Text that is no valid id, or an id the chain does not contain, leaves start empty without an
  // error, and both start fields of the answer then become null.
  if (const auto* text = opts.field("startStateId").as<cv::String>()) {
    if (const auto id = State_id::of_string(text->value)) {
      if (const auto index = Validated_chain::index_of(chain.value(), *id)) start = static_cast<int>(*index);
    }
  }
  const auto checkpoint = ac::checkpoint(runtime, 3, opts);
  const auto context = ac::context(chain.value(), opts);
  const auto run = Splitting::analyze_dispatch_with_context(mode::Automatic, context, a, b, checkpoint);
  // Holds one probability per chain state, indexed by chain position; startProbability is read
  // from it rather than computed again.
  const auto& values = run.value.value();
  const auto ids = Archetypes::state_id_texts(chain.value());
  return ac::success(
      "success",
      {{"setAStateIds", ac::state_id_set(chain.value(), a)},
       {"setBStateIds", ac::state_id_set(chain.value(), b)},
       {"splittingProbabilities", state_values(ids, values)},
       {"startStateId", start ? ac::state_id(chain.value(), *start) : ac::null_value()},
       {"startProbability", start ? cv::rational(values[static_cast<std::size_t>(*start)]) : ac::null_value()}},
      run.diag);
}

t analyze_expected_visits(Callback_runtime::t& runtime, const ac::arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const int start = ac::state(chain.value(), ac::argument(args, 1));
  const auto targets = ac::state_set(chain.value(), ac::argument(args, 2));
  const ac::options_t opts = ac::options(ac::argument(args, 3));
  const auto checkpoint = ac::checkpoint(runtime, 3, opts);
  const auto context = ac::context(chain.value(), opts);
  const auto run = Visits::analyze_dispatch_with_context(mode::Automatic, context, start, targets, checkpoint);
  const auto ids = Archetypes::state_id_texts(chain.value());
  cv::Array visits;
  // The loop runs over all chain states, targets included, so the analysis result needs one value
  // per state in chain order.
  for (std::size_t j = 0; j < ids.size(); ++j) {
    const Passage::value& v = run.value.value()[j];
    if (auto amount = Passage::finite_amount(v)) {
      visits.items.push_back(ac::finite_entry(ids[j], *amount));
    } else {
      // The explanation is the same for every infinite reason; only the reason name differs.
      visits.items.push_back(
          ac::infinite_entry(ids[j], Passage::reason_name(*Passage::infinite_reason(v)),
                             "The chain can visit this state infinitely often before it reaches the target set."));
    }
  }
  return ac::success("success",
                     {{"startStateId", ac::state_id(chain.value(), start)},
                      {"targetStateIds", ac::state_id_set(chain.value(), targets)},
                      {"visits", std::move(visits)}},
                     run.diag);
}

t analyze_expected_visit_counts(const ac::arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  // The masses are read before the horizon, so if both arguments are refused, the error about the
  // masses is the one raised.
  const auto v = masses(ac::argument(args, 0), ac::argument(args, 1));
  const int steps = ac::horizon(ac::argument(args, 2));
  // Exact rationals can grow longer with each step, so the whole count runs inside the size bound.
  return ac::success("success", {{"steps", ac::count(steps)},
                                 {"visitCounts", state_values(Archetypes::state_id_texts(chain.value()),
                                                              ac::within_size_bound([&] {
                                                                return Visits::counts(chain.value(), v, steps);
                                                              }))}});
}

t analyze_first_passage_distributions(const ac::arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const auto targets = ac::state_set(chain.value(), ac::argument(args, 1));
  const auto v = masses(ac::argument(args, 0), ac::argument(args, 2));
  const int horizon = ac::horizon(ac::argument(args, 3));
  const auto law =
      ac::within_size_bound([&] { return Passage_distributions::first_passage(chain.value(), targets, v, horizon); });
  return ac::success("success", {{"targetStateIds", ac::state_id_set(chain.value(), targets)},
                                 {"horizon", ac::count(horizon)},
                                 {"probabilities", ac::rationals_value(law.probabilities)},
                                 {"tail", cv::rational(law.tail)}});
}

t analyze_positive_return_distributions(const ac::arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const auto states = ac::state_set(chain.value(), ac::argument(args, 1));
  const int horizon = ac::horizon(ac::argument(args, 2));
  const auto computed =
      ac::within_size_bound([&] { return Passage_distributions::positive_returns(chain.value(), states, horizon); });
  cv::Array laws;
  // computed is parallel to the chosen states, not to the whole chain. With states {2, 5},
  // computed[1] belongs to chain state 5.
  for (std::size_t k = 0; k < states.size(); ++k) {
    laws.items.push_back(cv::Object{{{"stateId", ac::state_id(chain.value(), states[k])},
                                     {"probabilities", ac::rationals_value(computed[k].probabilities)},
                                     {"tail", cv::rational(computed[k].tail)}}});
  }
  return ac::success("success", {{"horizon", ac::count(horizon)}, {"returnDistributions", std::move(laws)}});
}

}  // namespace

// args is mutable because analyze_hitting_times releases the graph argument, so a caller must not
// rely on its vector still holding the graph afterwards. The other handlers take it as const.
t invoke(Callback_runtime::t& runtime, const std::string& name, arguments& args) {
  if (name == "MarkovChainAnalysis.analyzeHittingTimes") return analyze_hitting_times(runtime, args);
  if (name == "MarkovChainAnalysis.analyzeCommuteTime") return analyze_commute_time(args);
  if (name == "MarkovChainAnalysis.analyzeSplittingProbabilities") return analyze_splitting_probabilities(runtime, args);
  if (name == "MarkovChainAnalysis.analyzeExpectedVisits") return analyze_expected_visits(runtime, args);
  if (name == "MarkovChainAnalysis.analyzeExpectedVisitCounts") return analyze_expected_visit_counts(args);
  if (name == "MarkovChainAnalysis.analyzeFirstPassageDistributions") return analyze_first_passage_distributions(args);
  if (name == "MarkovChainAnalysis.analyzePositiveReturnDistributions") {
    return analyze_positive_return_distributions(args);
  }
  // raise_range ends the call by throwing, so no return value follows.
  Compat_error::raise_range("Unknown Stage-4 passage operation: " + name);
}

}  // namespace Passage_compat
