/*
 * Computes a new panel state from the stored one and at most one edit, leaving its inputs as they
 * were. The edit changes either one record or the coupling; edge weights and rows are then derived
 * from those, so both steps must stay after it.
 */
#include "Chain/ChainLiveResult.hpp"

#include <map>

#include "Chain/ChainGraphModel.hpp"
#include "ExactValues/ExactExpression.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/TextPattern.hpp"

namespace {

// A run of digits ending in a point that no digit follows ("1.", "x+2."): an entry still being
// typed, refused rather than read as a whole number.
bool endsInBarePoint(const std::string& text) {
  // A bare point counts anywhere in the text, so "1.+2" is refused too. Digits that follow another
  // point do not count, so "1.2." is left to the expression parser.
  static const TextPattern barePoint(R"((?:^|[^.\d])\d+\.(?!\d))");
  return barePoint.isFound(text);
}

}  // namespace

ChainLiveResult applyLiveEdits(const ChainGraph& graph, const std::vector<ChainLiveRecord>& records,
                               const std::optional<ChainCoupling>& coupling, const std::optional<ChainLiveEdit>& edit,
                               std::int64_t timestampMilliseconds) {
  ChainGraphModel model(graph, timestampMilliseconds);
  ChainLiveResult result;
  result.graph = model.graph();
  result.records = ChainLiveRecord::reconciled(graph.parameters, records);
  if (coupling && coupling->matchesGraph(graph)) result.graphCoupling = coupling->adoptingRoutings(graph);

  if (edit) {
    result.accepted = false;
    const auto target = ChainLiveRecord::index(edit->name, result.records);
    // A chain parameter named "p" takes precedence over the coupling's probability.
    const bool couplingTarget = !target && result.graphCoupling && edit->name == "p";
    if (target || couplingTarget) {
      // A reset sends the declared text through the same parsing as a typed value, so it can be
      // refused as well.
      std::string text = target ? (edit->reset ? result.records[*target].declaredSource : edit->value)
                                : (edit->reset ? result.graphCoupling->initialProbability : edit->value);
      text = trimmingWhitespaceAndNewlines(text);
      const auto parsed = endsInBarePoint(text) ? std::nullopt : ExactExpression::parseProbability(text);
      if (parsed) {
        result.accepted = true;
        const std::string& current = target ? result.records[*target].liveValue : result.graphCoupling->probability;
        // An equal value is accepted but not a change: "1/2" over a live "0.5" keeps the old texts
        // and edges.
        if (!ChainLiveParameter::sameWeight(current, parsed->value)) {
          result.changed = true;
          if (target) {
            result.records[*target].liveValue = parsed->value;
            result.records[*target].liveExpression = parsed->source;
          } else {
            result.graphCoupling->probability = parsed->value;
            // This replaces the graph's edges, so it has to come before the weights are resolved
            // below.
            result.graph.edges = model.assigningEdgeIDs(result.graphCoupling->edges(parsed->rational.doubleValue()));
          }
        }
      }
    }
  }

  std::map<std::string, std::string, std::less<>> overrides;
  for (const ChainLiveRecord& record : result.records) overrides.insert_or_assign(record.name, record.liveValue);
  result.graph.resolveParameterWeights(overrides);
  // Rows are built against the graph as given, so that reset compares with its own parameter
  // values.
  result.parameters = ChainLiveParameter::forRecords(result.records, graph);
  if (result.graphCoupling) result.parameters.emplace_back(*result.graphCoupling);
  return result;
}
