/*
 * Turns recognised chain families into canonical documents and answers the archetype operations by
 * name. For recognition, invoke reads the chain from the arguments, runs the recogniser and gives
 * the matches to match_values, which walks them in order and asks reported for their ids and
 * parameters. There a branch is picked by the match's type, and its fields are built through
 * writer, which turns state indices into ids. The matches must come from the chain passed along
 * with them, since an index means nothing without it.
 */
#include "compatibility/archetypes_compat.hpp"

#include <type_traits>
#include <utility>
#include <variant>

#include "compatibility/analysis_compat.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/structural_profile_compat.hpp"

namespace Archetypes_compat {

namespace {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;
using cv::t;
using namespace Archetypes;

// Holds the chain by reference, so a writer must not outlive the chain it was made for;
// match_values makes one per call and drops it on return.
struct writer {
  const Validated_chain::t& chain;

  t id(int index) const { return ac::state_id(chain, index); }
  // Keeps the order of the indices, which carries meaning for paths, cycles and progress orders.
  // An empty list gives an empty array, not null.
  t ids(const std::vector<int>& indices) const {
    cv::Array out;
    for (int i : indices) out.items.push_back(id(i));
    return out;
  }
  // Serves closed classes as well as the cycles of a permutation. Both the groups and their
  // members stay in the order given.
  t classes(const Classes& c) const {
    cv::Array out;
    for (const auto& members : c) out.items.push_back(ids(members));
    return out;
  }
  t counts(const std::vector<int>& values) const {
    cv::Array out;
    for (int v : values) out.items.push_back(ac::count(v));
    return out;
  }
  // A step already carries its state id as text, so the chain is not asked. The three
  // probabilities are written as exact rationals, with no rounding through a double.
  t steps(const std::vector<Birth_death_step>& s) const {
    cv::Array out;
    for (const auto& step : s) {
      out.items.push_back(cv::Object{{{"stateId", cv::string(step.state_id)},
                                      {"towardLower", cv::rational(step.toward_lower)},
                                      {"holding", cv::rational(step.holding)},
                                      {"towardUpper", cv::rational(step.toward_upper)}}});
    }
    return out;
  }
};

using report = std::vector<std::pair<std::string, ac::fields>>;

// Gives a list rather than one pair because a regular simple random walk yields two documents; the
// other kinds yield one. The branch is chosen at compile time, so each may read members that exist
// just in its own type.
report reported(const writer& w, const match& m) {
  auto one = [](std::string name, ac::fields f) { return report{{std::move(name), std::move(f)}}; };
  auto q = [](const Exact_rational::t& r) { return cv::rational(r); };
  auto b = [](bool v) { return ac::boolean(v); };
  return std::visit(
      [&](const auto& x) -> report {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Absorbing_structure>) {
          return one("absorbing-structure",
                     {{"absorbingStates", w.ids(x.absorbing_states)}, {"closedClasses", w.classes(x.closed_classes)}});
        } else if constexpr (std::is_same_v<T, Multiple_closed_classes>) {
          return one("multiple-closed-classes",
                     {{"closedClasses", w.classes(x.closed_classes)},
                      {"classCount", ac::count(static_cast<long long>(x.closed_classes.size()))}});
        } else if constexpr (std::is_same_v<T, Deterministic_permutation>) {
          return one("deterministic-permutation", {{"cycles", w.classes(x.cycles)}});
        } else if constexpr (std::is_same_v<T, Deterministic_cycle>) {
          return one("deterministic-cycle",
                     {{"cycle", w.ids(x.cycle)}, {"length", ac::count(static_cast<long long>(x.cycle.size()))}});
        } else if constexpr (std::is_same_v<T, Simple_random_walk>) {
          // Built once and named, because a regular walk needs the same parameters under both of
          // its ids.
          ac::fields parameters{{"lazy", b(x.lazy)},
                                {"undirected", b(x.undirected)},
                                {"holdingProbability", q(x.holding_probability)},
                                {"outgoingNeighborCounts", w.counts(x.outgoing_neighbor_counts)},
                                {"regular", b(x.regular)}};
          // The regular id is this name with a prefix, so laziness shows in both: a lazy regular
          // walk gives lazy-simple-random-walk, then regular-lazy-simple-random-walk.
          const std::string name = x.lazy ? "lazy-simple-random-walk" : "simple-random-walk";
          // Copies the parameters instead of moving them, as the next line may need them again.
          report out{{name, parameters}};
          if (x.regular) out.emplace_back("regular-" + name, parameters);
          return out;
        } else if constexpr (std::is_same_v<T, Path_support>) {
          return one("path-support", {{"pathOrder", w.ids(x.path_order)}});
        } else if constexpr (std::is_same_v<T, Cycle_support>) {
          // With no parameters to tell, match_values still writes the parameters field, as an
          // object without fields.
          return one("cycle-support", {});
        } else if constexpr (std::is_same_v<T, Complete_graph_support>) {
          return one("complete-graph-support", {});
        } else if constexpr (std::is_same_v<T, Star_support>) {
          return one("star-support", {{"center", w.id(x.center)}, {"leaves", w.ids(x.leaves)}});
        } else if constexpr (std::is_same_v<T, Birth_death_chain>) {
          return one("birth-death-chain", {{"stateOrder", w.ids(x.state_order)}, {"steps", w.steps(x.steps)}});
        } else if constexpr (std::is_same_v<T, Gamblers_ruin>) {
          return one("gamblers-ruin", {{"stateOrder", w.ids(x.state_order)},
                                       {"downProbability", q(x.down_probability)},
                                       {"upProbability", q(x.up_probability)},
                                       {"fair", b(x.fair)}});
        } else if constexpr (std::is_same_v<T, Hypercube_support>) {
          const Hypercube& h = x.hypercube;
          return one("hypercube-support", {{"dimension", ac::count(h.dimension)},
                                           {"origin", w.id(h.origin)},
                                           {"originNeighbors", w.ids(h.origin_neighbors)},
                                           {"labels", hypercube_labels(h)},
                                           {"edgeCount", ac::count(h.edge_count)}});
        } else if constexpr (std::is_same_v<T, Hypercube_random_walk>) {
          // Laziness changes the id and is a parameter as well, but unlike the simple walk this
          // match gives one document either way.
          return one(x.lazy ? "lazy-hypercube-random-walk" : "hypercube-random-walk",
                     {{"lazy", b(x.lazy)},
                      {"dimension", ac::count(x.dimension)},
                      {"holdingProbability", q(x.holding_probability)}});
        } else if constexpr (std::is_same_v<T, Half_lazy_hypercube_kernel>) {
          return one("half-lazy-hypercube-kernel", {{"dimension", ac::count(x.dimension)},
                                                    {"probabilityPerCoordinateFlip",
                                                     q(x.probability_per_coordinate_flip)}});
        } else if constexpr (std::is_same_v<T, Consecutive_heads_waiting>) {
          return one("consecutive-heads-waiting", {{"terminal", w.id(x.terminal)},
                                                   {"reset", w.id(x.reset)},
                                                   {"progressOrder", w.ids(x.progress_order)},
                                                   {"headProbability", q(x.head_probability)},
                                                   {"tailProbability", q(x.tail_probability)},
                                                   {"fair", b(x.fair)}});
        } else if constexpr (std::is_same_v<T, Complete_bipartite_support>) {
          return one("complete-bipartite-support",
                     {{"left", w.ids(x.bipartition.left)}, {"right", w.ids(x.bipartition.right)}});
        } else {
          // The last kind falls into the plain else, and the assertion guards it: a new
          // alternative in match without its own branch stops the build here instead of being
          // written as a grid.
          static_assert(std::is_same_v<T, Rectangular_grid_support>);
          cv::Array coordinates;
          for (const auto& c : x.grid.coordinates) {
            coordinates.items.push_back(cv::Object{{{"stateId", cv::string(c.state_id)},
                                                    {"row", ac::count(c.row)},
                                                    {"column", ac::count(c.column)}}});
          }
          return one("rectangular-grid-support", {{"rows", ac::count(x.grid.rows)},
                                                  {"columns", ac::count(x.grid.columns)},
                                                  {"coordinates", std::move(coordinates)}});
        }
      },
      m);
}

}  // namespace

// Takes the ids from the record itself, so no chain is needed. A record without labels gives an
// empty array.
t hypercube_labels(const Hypercube& hypercube) {
  cv::Array out;
  for (const auto& [id, label] : hypercube.labels) {
    out.items.push_back(cv::Object{{{"stateId", cv::string(id)}, {"label", cv::string(label)}}});
  }
  return out;
}

// Flattens the lists from reported into one array: three matches, one of them a regular walk, give
// four documents.
t match_values(const Validated_chain::t& chain, const std::vector<match>& matches) {
  const writer w{chain};
  cv::Array out;
  for (const match& m : matches) {
    // The list from reported is a temporary that lives until this loop ends, so its parameters can
    // be moved out instead of copied.
    for (auto& [name, parameters] : reported(w, m)) {
      out.items.push_back(cv::Object{{{"archetypeId", cv::string(name)}, {"parameters", cv::Object{std::move(parameters)}}}});
    }
  }
  return out;
}

// Names are compared whole and with case. When ac::chain fails, its error value is returned like
// any other answer, whereas an unknown name goes to raise_range.
t invoke(const std::string& name, const arguments& args) {
  // Answered before the arguments are looked at, so it needs none.
  if (name == "MarkovChainArchetypes.MAX_HYPERCUBE_STATES") return ac::count(max_hypercube_states);
  if (name == "MarkovChainArchetypes.recognizeChainArchetypes") {
    auto chain = ac::chain(args);
    if (!chain) return chain.error();
    // Recognition and writing use the same chain object, which keeps the indices in the matches in
    // step with the ids written.
    return ac::success("success", {{"matches", match_values(chain.value(), recognize(chain.value()))}});
  }
  if (name == "MarkovChainAnalysis.buildStructuralProfile") {
    auto chain = ac::chain(args);
    if (!chain) return chain.error();
    return Structural_profile_compat::build(chain.value());
  }
  // Nothing is returned after this call, so raise_range must not come back.
  Compat_error::raise_range("Unknown archetype operation: " + name);
}

}  // namespace Archetypes_compat
