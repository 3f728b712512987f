/*
 * Answers the structure operations: the full analysis of a chain, the stationary distributions of
 * its closed classes, and the grouping of a given distribution by equal mass. For the full
 * analysis, `analyzed` computes the structure and moves its results into `answer_parts`, and
 * `analyze_chain` then returns an answer whose long lists are streamed sources over those parts.
 * The lists share one constant copy, which lives as long as any of them does, and each is written
 * only when it is emitted.
 */
#include "compatibility/structure_compat.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // Classes without a period are passed over: periods 2, none and 2 give 2, while 2 and 3 give
  // nothing.
  std::optional<long> out;
  for (const auto& c : s.classes) {
    if (!c.period) continue;
    if (out && *out != *c.period) return std::nullopt;
    out = c.period;
  }
  return out;
}

// True for an empty list, since `front` is read only inside the predicate, which then never runs.
// The masses are exact rationals, so equality needs no tolerance.
bool uniform(const std::vector<Exact_rational::t>& masses) {
  return std::all_of(masses.begin(), masses.end(), [&](const auto& m) { return m == masses.front(); });
}

// What the analysis answer is made from: the structure's lists and distributions with the
// chain's state ids, taken out of the structure so that the chain (its matrix, topology and
// records) and the structural context have gone before the answer is made. A unique stationary
// distribution is the one of the only closed class.
struct answer_parts {
  std::vector<std::string> ids;
  std::vector<std::uint32_t> ranks;  // `Archetypes::id_ranks` of the ids
  std::vector<Structure::communicating_class> classes;
  std::vector<int> recurrent_states, transient_states;
  bool irreducible = false, unique_stationary = false, has_stationary = false;
  std::optional<long> period;
  long closed_class_period = 1;
  std::vector<std::pair<std::vector<int>, Structure::distribution>> class_stationaries;
  std::vector<std::optional<Exact_rational::t>> positive_returns;
  std::optional<Query_planner::diagnostics> diagnostics;

  // Needs at least one class distribution, as `front` of an empty vector is undefined.
  // `analyze_chain` uses it only when `has_stationary` is set.
  const Structure::distribution& stationary() const { return class_stationaries.front().second; }
};

// The parts of the chain's analysis; the chain's "invalid_chain" document, or the failure
// document, when there is none.
Result::t<answer_parts, t> analyzed(arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return Result::error(chain.error());
  // Has to follow the construction of the chain, which reads the arguments. The options at
  // position 1 are still read after it.
  ac::release_graph(args);
  const auto opts = ac::options(ac::argument(args, 1));
  const auto context = ac::context(chain.value(), opts);
  auto run = Structure::analyze_dispatch_with_context(context);
  if (!run.value) return Result::error(ac::stationary_computation_failed());
  Structure::t& s = run.value.value();
  const std::optional<long> period = common_period(s);  // before the classes are moved out
  // The values follow the declaration order of `answer_parts`, so a field added there needs its
  // place here too. The ranks start empty because they are computed from the ids, which are in
  // place only once the struct exists.
  answer_parts parts{Archetypes::state_id_texts(chain.value()),
                     {},
                     std::move(s.classes),
                     std::move(s.recurrent_states),
                     std::move(s.transient_states),
                     s.irreducible,
                     s.unique_stationary,
                     s.stationary.has_value(),
                     period,
                     s.closed_class_period,
                     std::move(s.class_stationaries),
                     std::move(s.positive_returns),
                     std::move(run.diag)};
  parts.ranks = Archetypes::id_ranks(parts.ids);
  return parts;
}

// A set of states as its ids in state-id order, the ids ranked by `Archetypes::id_ranks`.
void emit_id_set(Streamed_value::emitter& out, const std::vector<std::string>& ids,
                 const std::vector<std::uint32_t>& ranks, const std::vector<int>& indices) {
  out.start_array();
  // The ranks are computed once for an id list and reused for each set written from it, so the id
  // texts need not be ranked again for every class.
  for (int i : Archetypes::sorted_by_rank(ranks, indices)) out.string(ids[static_cast<std::size_t>(i)]);
  out.end_array();
}

// The states grouped by equal mass, as `groups` describes them.
void emit_groups(Streamed_value::emitter& out, const std::vector<std::string>& ids,
                 const std::vector<std::uint32_t>& ranks, const std::vector<Exact_rational::t>& masses) {
  // Indices are sorted and the masses stay where they are, so that each group can still name its
  // states.
  std::vector<int> by_mass(masses.size());
  for (std::size_t i = 0; i < masses.size(); ++i) by_mass[i] = static_cast<int>(i);
  auto mass = [&](int i) -> const Exact_rational::t& { return masses[static_cast<std::size_t>(i)]; };
  // A uniform distribution (a large symmetric chain's) is one group, in state order already.
  if (!uniform(masses)) std::stable_sort(by_mass.begin(), by_mass.end(), [&](int a, int b) { return mass(b) < mass(a); });
  out.start_array();
  // After the sort equal masses stand side by side, and each run from `first` up to `last` is one
  // group, the largest mass first. Masses 1/4, 1/2, 1/4 put the states in the order 1, 0, 2 and
  // give {1} with 1/2, then {0, 2} with 1/4. A run holds at least its own first state, so the loop
  // moves on; an empty list writes an empty Array.
  for (std::size_t first = 0; first < by_mass.size();) {
    std::size_t last = first;
    while (last < by_mass.size() && mass(by_mass[last]) == mass(by_mass[first])) ++last;
    out.start_object();
    out.field("stateIds");
    emit_id_set(out, ids, ranks, {by_mass.begin() + static_cast<long>(first), by_mass.begin() + static_cast<long>(last)});
    out.field("value");
    out.rational(mass(by_mass[first]).num(), mass(by_mass[first]).den());
    out.end_object();
    first = last;
  }
  out.end_array();
}

// The groups of one distribution, which it holds.
class mass_groups final : public Streamed_value::source {
 public:
  // The ranks are made from the member `ids_`, as the parameter has been moved from by then. This
  // works because `ids_` is declared before `ranks_` and members are initialised in declaration
  // order.
  mass_groups(std::vector<std::string> ids, std::vector<Exact_rational::t> masses)
      : ids_(std::move(ids)), ranks_(Archetypes::id_ranks(ids_)), masses_(std::move(masses)) {}
  void emit(Streamed_value::emitter& out) const override { emit_groups(out, ids_, ranks_, masses_); }

 private:
  std::vector<std::string> ids_;
  std::vector<std::uint32_t> ranks_;
  std::vector<Exact_rational::t> masses_;
};

// The lists of a chain's analysis, each written from its parts as it is made.
class answer_list final : public Streamed_value::source {
 public:
  // Names the list a source writes. A new value needs a case in `emit`, since a list without one
  // would write nothing.
  enum class which { state_ids, recurrent_ids, transient_ids, classes, stationary, groups, class_distributions, returns };
  answer_list(std::shared_ptr<const answer_parts> parts, which list) : parts_(std::move(parts)), list_(list) {}

  void emit(Streamed_value::emitter& out) const override {
    const answer_parts& s = *parts_;
    switch (list_) {
      case which::state_ids:
        out.start_array();
        for (const auto& id : s.ids) out.string(id);
        out.end_array();
        return;
      case which::recurrent_ids: return id_set(out, s.recurrent_states);
      case which::transient_ids: return id_set(out, s.transient_states);
      case which::classes:
        out.start_array();
        for (const auto& k : s.classes) {
          out.start_object();
          out.field("stateIds");
          id_set(out, k.indices);
          out.field("closed");
          out.boolean(k.closed);
          out.field("recurrent");
          // In a finite chain a class is recurrent exactly when it is closed, so both fields come
          // from the same flag.
          out.boolean(k.closed);
          out.field("period");
          out.value(optional_count(k.period));
          out.end_object();
        }
        out.end_array();
        return;
      case which::stationary: return distribution(out, s.stationary());
      case which::groups: return emit_groups(out, s.ids, s.ranks, s.stationary());
      case which::class_distributions:
        out.start_array();
        for (const auto& [members, pi] : s.class_stationaries) {
          // The position is found by comparing members, so that `classIndex` points into the
          // `communicatingClasses` of the same answer. If the only closed class is the second one
          // listed there, it gets 1.
          std::size_t position = 0;
          while (position < s.classes.size() && !Structure::same_indices(s.classes[position].indices, members)) ++position;
          out.start_object();
          out.field("classIndex");
          out.value(ac::count(static_cast<long long>(position)));
          out.field("stateIds");
          id_set(out, members);
          out.field("stationary");
          out.start_array();
          // These masses cover the whole chain in state order and not just the members, as
          // `stationary` hands out the same kind of vector. With three states and the closed class
          // {2} they are 0, 0, 1.
          for (const auto& q : pi) out.rational(q.num(), q.den());
          out.end_array();
          out.end_object();
        }
        out.end_array();
        return;
      case which::returns:
        out.start_array();
        for (std::size_t i = 0; i < s.ids.size(); ++i) {
          out.start_object();
          out.field("stateId");
          out.string(s.ids[i]);
          out.field("status");
          // A missing value is reported as transient: in a finite chain every recurrent state has
          // a finite expected return time, so transience is the one reason for an infinite one.
          // The list has to hold one entry for each state id.
          if (const auto& r = s.positive_returns[i]) {
            out.string("finite");
            out.field("value");
            out.rational(r->num(), r->den());
          } else {
            out.string("infinite");
            out.field("reason");
            out.string("transient_state");
            out.field("explanation");
            out.string("The chain can leave this state and never return, so its expected return time is infinite.");
          }
          out.end_object();
        }
        out.end_array();
        return;
    }
  }

 private:
  void id_set(Streamed_value::emitter& out, const std::vector<int>& indices) const {
    emit_id_set(out, parts_->ids, parts_->ranks, indices);
  }
  // [{stateId, probability}] over the states in chain order.
  void distribution(Streamed_value::emitter& out, const Structure::distribution& masses) const {
    out.start_array();
    // Stops at the end of the shorter list, so neither is read past its end.
    for (std::size_t i = 0; i < parts_->ids.size() && i < masses.size(); ++i) {
      out.start_object();
      out.field("stateId");
      out.string(parts_->ids[i]);
      out.field("probability");
      out.rational(masses[i].num(), masses[i].den());
      out.end_object();
    }
    out.end_array();
  }
  std::shared_ptr<const answer_parts> parts_;
  which list_;
};

t analyze_chain(arguments& args) {
  auto analysis = analyzed(args);
  if (!analysis) return analysis.error();
  // Shared ownership lets the lists be written after this function has returned and its locals
  // have gone.
  const auto parts = std::make_shared<const answer_parts>(std::move(analysis).value());
  const answer_parts& s = *parts;
  // Each call makes a new source but copies only the pointer to the parts, so a further list costs
  // no copy of the ids or masses.
  const auto list = [&](answer_list::which which) -> t {
    return Streamed_value(std::make_shared<const answer_list>(parts, which));
  };
  using which = answer_list::which;
  // Uniformity and groups are reported only for a unique distribution, and the test also guards
  // the reading of `stationary`. The distribution itself is listed whenever one exists. Where they
  // do not apply, the distribution is null but the groups are an empty Array.
  const bool unique = s.unique_stationary && s.has_stationary;
  return ac::success(
      "success",
      {{"stateIds", list(which::state_ids)},
       {"recurrentIds", list(which::recurrent_ids)},
       {"transientIds", list(which::transient_ids)},
       {"communicatingClasses", list(which::classes)},
       {"irreducible", ac::boolean(s.irreducible)},
       {"uniqueStationary", ac::boolean(s.unique_stationary)},
       {"period", optional_count(s.period)},
       {"closedClassPeriod", ac::count(s.closed_class_period)},
       {"stationaryDistribution", s.has_stationary ? list(which::stationary) : ac::null_value()},
       {"hasUniformStationaryDistribution", ac::boolean(unique && uniform(s.stationary()))},
       {"stationaryGroups", unique ? list(which::groups) : t(cv::Array{})},
       {"stationaryClassDistributions", list(which::class_distributions)},
       {"positiveReturnTimes", list(which::returns)}},
      s.diagnostics);
}

// Each closed class gives one extremal distribution, and every stationary distribution of the
// chain is a weighted mixture of these. The answer is built as whole values while the chain is
// still alive, because the ids are read from it. Unlike `analyzeChain`, it takes no options from
// the arguments.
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

// Works on a distribution passed in, without building a chain. The normalised pairs are split into
// two parallel lists, the mass at each position belonging to the id there.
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

// The source gets its own copy of both lists, since it may be written after the caller's have
// gone. The lists must be parallel, with an id for every mass.
t groups(const std::vector<std::string>& ids, const std::vector<Exact_rational::t>& masses) {
  return Streamed_value(std::make_shared<const mass_groups>(ids, masses));
}

// The arguments are not const because the full analysis releases part of them; the other two
// operations only read them.
t invoke(const std::string& name, arguments& args) {
  if (name == "MarkovChainAnalysis.analyzeChain") return analyze_chain(args);
  if (name == "MarkovChainAnalysis.analyzeStationaryDecomposition") return analyze_stationary_decomposition(args);
  if (name == "MarkovChainAnalysis.groupStationaryDistribution") return group_stationary_distribution(args);
  // This has to throw, as no value is left to return for a name that matches nothing.
  Compat_error::raise_range("Unknown Stage-3 structure operation: " + name);
}

}  // namespace Structure_compat
