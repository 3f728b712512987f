/*
 * Maps an operation's full name to the family that implements it and calls that family. A table,
 * built once on first use, pairs lists of names with small adapters that give every family the
 * same call shape. `invoke` walks the table in order, runs the adapter of the first matching row
 * and returns its result; an unmatched name ends in a raised error. `argument` lets code read by
 * position even when the list is short.
 */
#include "compatibility/compat_dispatch.hpp"

#include "compatibility/archetypes_compat.hpp"
#include "compatibility/coalescence_compat.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/conductance_compat.hpp"
#include "compatibility/cover_compat.hpp"
#include "compatibility/distribution_compat.hpp"
#include "compatibility/edge_cover_compat.hpp"
#include "compatibility/entropy_compat.hpp"
#include "compatibility/format_compat.hpp"
#include "compatibility/graph_compat.hpp"
#include "compatibility/kemeny_compat.hpp"
#include "compatibility/linear_system_compat.hpp"
#include "compatibility/matrix_compat.hpp"
#include "compatibility/mixing_compat.hpp"
#include "compatibility/ordering_compat.hpp"
#include "compatibility/passage_compat.hpp"
#include "compatibility/spectral_compat.hpp"
#include "compatibility/structure_compat.hpp"
#include "compatibility/weight_compat.hpp"

namespace Compat_dispatch {

namespace {

// The names are views of string literals, which live as long as the program; a view of a temporary
// string would dangle in the static table. No name occurs in two rows, so row order affects only
// how many comparisons a lookup takes. A name added to a second row would be served by the earlier
// one.
std::vector<family> make_families() {
  return {
      {"Weight",
       {"ChainWeights.addRational", "ChainWeights.compareRational", "ChainWeights.formatWeightLabel",
        "ChainWeights.isProbabilityRational", "ChainWeights.makeRational", "ChainWeights.multiplyRational",
        "ChainWeights.parseWeight", "ChainWeights.rationalEqualsOne", "ChainWeights.rationalToNumber",
        "ChainWeights.rationalToWeightText", "ChainWeights.sumRationals"},
       [](Callback_runtime::t&, const std::string& name, arguments& args) {
         // The runtime stays unnamed in rows whose family is not given it; the name is passed
         // because one entry point serves all eleven operations.
         return Weight_compat::invoke(name, args);
       }},
      {"Matrix",
       {"MarkovChainAnalysis.advanceRationalDistribution", "MarkovChainAnalysis.extractStartingDistribution",
        "MarkovChainAnalysis.powerRationalMatrix", "MarkovChainMatrix.evolveRationalDistribution"},
       [](Callback_runtime::t& runtime, const std::string& name, arguments& args) {
         // Matrix is one of five families that receive the callback runtime. Its row mixes two
         // prefixes, so a prefix alone does not tell the family.
         return Matrix_compat::invoke(runtime, name, args);
       }},
      {"Linear system",
       {"MarkovChainLinearSystem.solveRationalLinearSystem"},
       [](Callback_runtime::t& runtime, const std::string&, arguments& args) {
         return Linear_system_compat::invoke(runtime, args);
       }},
      {"Graph",
       {"MarkovChainAnalysis.buildTransitionMatrix", "MarkovChainAnalysis.effectiveEdgeWeightRational",
        "MarkovChainAnalysis.invalidProbabilityNodes", "MarkovChainAnalysis.outgoingProbabilitySum",
        "MarkovChainAnalysis.zeroProbabilityEdgeGroups"},
       [](Callback_runtime::t&, const std::string& name, arguments& args) {
         return Graph_compat::invoke(name, args);
       }},
      {"Distribution",
       {"MarkovChainAnalysis.aggregateStartingDistributionValues", "MarkovChainAnalysis.evolveStartingDistribution",
        "MarkovChainAnalysis.normalizeStartingDistribution", "MarkovChainAnalysis.totalVariationDistance"},
       [](Callback_runtime::t&, const std::string& name, arguments& args) {
         return Distribution_compat::invoke(name, args);
       }},
      {"Ordering",
       {"MarkovChainAnalysis.compareStateNames"},
       [](Callback_runtime::t&, const std::string& name, arguments& args) {
         return Ordering_compat::invoke(name, args);
       }},
      {"Structure",
       {"MarkovChainAnalysis.analyzeChain", "MarkovChainAnalysis.analyzeStationaryDecomposition",
        "MarkovChainAnalysis.groupStationaryDistribution"},
       [](Callback_runtime::t&, const std::string& name, arguments& args) {
         return Structure_compat::invoke(name, args);
       }},
      {"Passage",
       {"MarkovChainAnalysis.analyzeCommuteTime", "MarkovChainAnalysis.analyzeExpectedVisitCounts",
        "MarkovChainAnalysis.analyzeExpectedVisits", "MarkovChainAnalysis.analyzeFirstPassageDistributions",
        "MarkovChainAnalysis.analyzeHittingTimes", "MarkovChainAnalysis.analyzePositiveReturnDistributions",
        "MarkovChainAnalysis.analyzeSplittingProbabilities"},
       [](Callback_runtime::t& runtime, const std::string& name, arguments& args) {
         return Passage_compat::invoke(runtime, name, args);
       }},
      {"Cover", {"MarkovChainAnalysis.analyzeCoverTimes"},
       [](Callback_runtime::t&, const std::string& name, arguments& args) {
         return Cover_compat::invoke(name, args);
       }},
      {"Edge cover", {"MarkovChainAnalysis.analyzeEdgeCoverTimes"},
       [](Callback_runtime::t&, const std::string&, arguments& args) { return Edge_cover_compat::invoke(args); }},
      {"Coalescence", {"MarkovChainAnalysis.analyzeCoalescenceTime"},
       [](Callback_runtime::t&, const std::string&, arguments& args) { return Coalescence_compat::invoke(args); }},
      {"Mixing",
       {"MarkovChainAnalysis.analyzeMixingProfile", "MarkovChainAnalysis.analyzeMixingTime"},
       [](Callback_runtime::t& runtime, const std::string& name, arguments& args) {
         return Mixing_compat::invoke(runtime, name, args);
       }},
      {"Kemeny", {"MarkovChainAnalysis.analyzeKemenyConstant"},
       [](Callback_runtime::t&, const std::string&, arguments& args) { return Kemeny_compat::invoke(args); }},
      {"Entropy", {"MarkovChainAnalysis.analyzeEntropyRate"},
       [](Callback_runtime::t&, const std::string&, arguments& args) { return Entropy_compat::invoke(args); }},
      {"Conductance", {"MarkovChainAnalysis.analyzeConductance"},
       [](Callback_runtime::t& runtime, const std::string&, arguments& args) {
         return Conductance_compat::invoke(runtime, args);
       }},
      {"Spectral",
       {"MarkovChainSpectral.DEFAULT_MAX_SWEEPS", "MarkovChainSpectral.DEFAULT_TOLERANCES",
        "MarkovChainSpectral.decomposeSymmetricMatrix", "MarkovChainAnalysis.analyzeSpectralGap"},
       [](Callback_runtime::t&, const std::string& name, arguments& args) {
         // DEFAULT_MAX_SWEEPS and DEFAULT_TOLERANCES go through the same lookup and call as the
         // analyses, so the name has to be handed on.
         return Spectral_compat::invoke(name, args);
       }},
      {"Format",
       {"MarkovChainAnalysis.compactNearbyRationalExpression", "MarkovChainAnalysis.compactPrimeFactorDenominator",
        "MarkovChainAnalysis.compactPrimePowerDenominator", "MarkovChainAnalysis.compactReciprocalPrimePower",
        "MarkovChainAnalysis.rationalRoundsToZeroAtDecimalPlaces",
        "MarkovChainAnalysis.rationalScientificNotationParts"},
       [](Callback_runtime::t&, const std::string& name, arguments& args) {
         return Format_compat::invoke(name, args);
       }},
      {"Archetypes",
       {"MarkovChainArchetypes.MAX_HYPERCUBE_STATES", "MarkovChainArchetypes.recognizeChainArchetypes",
        "MarkovChainAnalysis.buildStructuralProfile"},
       [](Callback_runtime::t&, const std::string& name, arguments& args) {
         return Archetypes_compat::invoke(name, args);
       }},
  };
}

}  // namespace

const std::vector<family>& families() {
  // A function-local static is initialised once, on the first call, even with several threads. The
  // references handed out stay valid until program exit.
  static const std::vector<family> table = make_families();
  return table;
}

// `args` is taken by value so that a family may empty or alter entries without touching the
// caller's list; a caller that moves its list in avoids the copy.
Canonical_value::t invoke(Callback_runtime::t& runtime, const std::string& name, arguments args) {
  for (const family& f : families()) {
    for (std::string_view member : f.members) {
      // The whole name must match, case included. For example,
      // MarkovChainMatrix.evolveRationalDistribution fails against the eleven Weight names and
      // matches the fourth Matrix name, at the fifteenth comparison.
      if (member == name) return f.run(runtime, name, args);
    }
  }
  // Reached only when no row matched. `raise_named` does not return, which is why no return
  // statement follows. The `code` field lets a caller recognise the case without parsing the
  // message.
  Compat_error::raise_named("UnsupportedOperationError", "UnsupportedOperationError",
                            "Ostrel implementation stage 9 does not implement the operation " + name,
                            {{"code", Canonical_value::string("UNSUPPORTED_OPERATION")}});
}

const Canonical_value::t& argument(const arguments& args, std::size_t position) {
  // Static, since a reference to it is returned and must outlive the call.
  static const Canonical_value::t undefined = Canonical_value::Undefined{};
  // The first branch refers into `args`, so that result lasts only as long as the list's element
  // does. With two arguments, position 1 gives the second and position 2 gives Undefined.
  return position < args.size() ? args[position] : undefined;
}

}  // namespace Compat_dispatch
