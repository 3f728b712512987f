/*
 * Builds the panel's rows, from stored records or from a live coupling, and writes them as JSON.
 * Both constructors take the slider number from the weight text through the exact parser, and
 * settle whether reset is disabled by comparing exact rationals instead of doubles. A row is a
 * snapshot, so it has to be built after the records and the coupling have their final values.
 */
#include "Chain/ChainLiveParameter.hpp"

#include "ExactValues/ExactRational.hpp"
#include "Text/TextPattern.hpp"
#include "Text/UnicodeText.hpp"

namespace {

double weightNumber(std::string_view text) { return ExactRational::parseWeight(text).rational.doubleValue(); }

// A decimal with one fraction digit shows with two, as the slider's text does: 0.5 as 0.50.
std::string shownExpression(const std::string& expression) {
  // The whole text must be a plain decimal with a single digit after the point, so "1/2", "0.25"
  // and "1" stay as they are.
  static const TextPattern oneFractionDigit(R"(^[+-]?\d+\.\d$)");
  return oneFractionDigit.isFound(expression) ? expression + "0" : expression;
}

}  // namespace

bool ChainLiveParameter::sameWeight(std::string_view a, std::string_view b) {
  const auto x = ExactRational::parseWeight(a);
  const auto y = ExactRational::parseWeight(b);
  // The ok flags come first, so a text that does not parse equals nothing, not even itself.
  return x.ok && y.ok && x.rational == y.rational;
}

ChainLiveParameter::ChainLiveParameter(const ChainLiveRecord& record, const ChainGraph& graph)
    : name(record.name),
      declaredSource(record.declaredSource),
      liveValue(record.liveValue),
      liveExpression(record.liveExpression),
      numeric(weightNumber(record.liveValue)),
      expression(shownExpression(record.liveExpression)) {
  // The comparison is with the parameter's value and not its expression: a live "1/2" against the
  // value "0.5" disables reset. A record that matches no parameter leaves reset enabled.
  for (const ChainParameter& parameter : graph.parameters)
    if (UnicodeText::canonicallyEqual(parameter.name, record.name)) {
      resetDisabled = sameWeight(record.liveValue, parameter.value);
      break;
    }
}

// The declared source and the two live texts stay unset here, so jsonValue leaves them out of this
// row.
ChainLiveParameter::ChainLiveParameter(const ChainCoupling& coupling)
    : name("p"),
      numeric(weightNumber(coupling.probability)),
      resetDisabled(sameWeight(coupling.probability, coupling.initialProbability)),
      supplemental(true),
      expression(coupling.probability) {
  ChainObject object;
  // Every family other than "grid" is presented as a random graph.
  object.set("kind", ChainValue::string(coupling.family == "grid" ? "grid" : "random-graph"));
  object.set("nodeCount", ChainValue::number(std::to_string(coupling.nodeIDs.size())));
  presentation = ChainValue::object(std::move(object));
}

std::vector<ChainLiveParameter> ChainLiveParameter::forRecords(const std::vector<ChainLiveRecord>& records,
                                                               const ChainGraph& graph) {
  std::vector<ChainLiveParameter> rows;
  rows.reserve(records.size());
  for (const ChainLiveRecord& record : records) rows.emplace_back(record, graph);
  return rows;
}

ChainValue ChainLiveParameter::jsonValue() const {
  ChainObject object;
  object.set("name", ChainValue::string(name));
  if (declaredSource) object.set("declaredSource", ChainValue::string(*declaredSource));
  if (liveValue) object.set("liveValue", ChainValue::string(*liveValue));
  if (liveExpression) object.set("liveExpression", ChainValue::string(*liveExpression));
  object.set("numeric", ChainValue::number(ChainValue::numberText(numeric)));
  object.set("resetDisabled", ChainValue::boolean(resetDisabled));
  object.set("supplemental", ChainValue::boolean(supplemental));
  object.set("expression", ChainValue::string(expression));
  if (presentation) object.set("presentation", *presentation);
  return ChainValue::object(std::move(object));
}
