/*
 * Reads and writes the tagged JSON that carries a chain's numbers and texts. The readers build on
 * one another: text serves the tag test and the members of tagged numbers, doubleMember feeds
 * integerMember, and rationalMember feeds startingDistribution, which works on what
 * ChainCanonicalCodec has decoded. The writers spell big numbers as base-10 strings, so no digits
 * are lost to a double. No state is kept between calls. A value that does not fit comes back as an
 * empty optional, while errors from the codec, the encoder or the chain conversion pass through to
 * the caller.
 */
#include "Dynamics/ChainDynamicsValues.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/ChainValueConversion.hpp"
#include "ExactValues/ExactExpression.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/CLocaleNumber.hpp"

namespace zelvora::ChainDynamicsValues {

namespace {

// The largest magnitude up to which every whole number is a double.
constexpr double maximumSafeInteger = 9007199254740991.0;

// True for an object with at least one member whose "$type" reads as the given tag.
bool isTagged(const EngineJSON* value, std::string_view tag) {
  // The null test has to come first because the later ones dereference value; an object without
  // members is refused before its tag is read.
  if (value == nullptr || value->objectPayload() == nullptr || value->objectPayload()->empty()) return false;
  return text(value->member("$type")) == tag;
}

std::optional<double> readDecimal(const ExactDecimal& decimal) {
  return CLocaleNumber::parseDouble(decimal.plainText());
}

} // namespace

std::string text(const EngineJSON* value, std::string_view defaultText) {
  if (value != nullptr) {
    if (const bool* flag = value->boolPayload()) return *flag ? "true" : "false";
    if (const std::int64_t* integer = value->integerPayload()) return std::to_string(*integer);
    if (const ExactDecimal* decimal = value->decimalPayload()) return decimal->plainText();
    if (const std::string* string = value->stringPayload()) return *string;
  }
  return std::string(defaultText);
}

std::optional<ExactRational> rationalMember(const EngineJSON* value) {
  if (!isTagged(value, "rational")) return std::nullopt;
  // Only ExactRational::Failure becomes an empty result; any other exception passes on to the
  // caller.
  try {
    return ExactRational::fromTexts(text(value->member("numerator")), text(value->member("denominator")));
  } catch (const ExactRational::Failure&) {
    return std::nullopt;
  }
}

EngineJSON rationalValue(const ExactRational& value) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("rational")},
                                       {"numerator", EngineJSON(value.numerator().get_str(10))},
                                       {"denominator", EngineJSON(value.denominator().get_str(10))}});
}

std::optional<mpz_class> bigIntMember(const EngineJSON* value) {
  if (!isTagged(value, "bigint")) return std::nullopt;
  try {
    // With a denominator of one the rational parser does the checking of the text, and the
    // numerator is then the integer itself.
    return ExactRational::fromTexts(text(value->member("value")), "1").numerator();
  } catch (const ExactRational::Failure&) {
    return std::nullopt;
  }
}

EngineJSON bigIntValue(const mpz_class& value) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("bigint")}, {"value", EngineJSON(value.get_str(10))}});
}

std::optional<std::int64_t> integerMember(const EngineJSON* value) {
  const std::optional<double> number = doubleMember(value);
  // The bound keeps the cast exact and inside the 64-bit range. Past it neighbouring integers
  // share a double: 9007199254740993 arrives here as 9007199254740992 and is refused rather than
  // returned off by one. 2.5 fails the trunc test, and a decimal 3.0 passes as 3.
  if (!number || !std::isfinite(*number) || std::trunc(*number) != *number || std::fabs(*number) > maximumSafeInteger)
    return std::nullopt;
  return static_cast<std::int64_t>(*number);
}

std::optional<double> doubleMember(const EngineJSON* value) {
  if (value == nullptr) return std::nullopt;
  if (const std::int64_t* integer = value->integerPayload()) return static_cast<double>(*integer);
  if (const ExactDecimal* decimal = value->decimalPayload()) return readDecimal(*decimal);
  return std::nullopt;
}

std::vector<std::string> stringList(const EngineJSON* value) {
  std::vector<std::string> texts;
  if (value == nullptr || value->arrayPayload() == nullptr) return texts;
  texts.reserve(value->arrayPayload()->size());
  for (const EngineJSON& element : *value->arrayPayload()) texts.push_back(text(&element));
  return texts;
}

std::string fractionLatex(const ExactRational& value) {
  if (value.denominator() == 1) return value.numerator().get_str(10);
  return "\\frac{" + value.numerator().get_str(10) + "}{" + value.denominator().get_str(10) + "}";
}

EngineJSON digitCounts(std::string_view numeratorText, std::string_view denominatorText) {
  const auto digits = [](std::string_view written) {
    // "-120" has four characters and one "-", so it counts as 3 digits. The text is not parsed, so
    // a leading zero would count as a digit too.
    return static_cast<std::int64_t>(written.size() - static_cast<std::size_t>(std::ranges::count(written, '-')));
  };
  return EngineJSON(EngineJSON::Object{{"numeratorDigits", EngineJSON(digits(numeratorText))},
                                       {"denominatorDigits", EngineJSON(digits(denominatorText))},
                                       {"numerator", EngineJSON(numeratorText)},
                                       {"denominator", EngineJSON(denominatorText)}});
}

EngineJSON digitCounts(const ExactRational& value) {
  return digitCounts(value.numerator().get_str(10), value.denominator().get_str(10));
}

std::optional<EngineJSON> startingDistribution(const ChainDynamicsInputs& inputs, const ChainGraph& graph) {
  if (!inputs.startingDistribution) return std::nullopt;
  // Decoding unwraps the canonical array and its objects but leaves each rational tagged, which is
  // the form rationalMember reads below.
  EngineJSON decoded = ChainCanonicalCodec::decode(*inputs.startingDistribution);
  const EngineJSON::Array* entries = decoded.arrayPayload();
  const std::size_t count = entries != nullptr ? entries->size() : 0;
  // The null test matters for a graph without nodes, where a value that is not an array would also
  // count as zero entries.
  if (count != graph.nodes.size() || entries == nullptr) return std::nullopt;

  std::set<std::string, std::less<>> known;
  for (const ChainNode& node : graph.nodes) known.insert(node.id);
  std::set<std::string, std::less<>> seen;
  ExactRational total;
  for (const EngineJSON& entry : *entries) {
    const bool hasMembers = entry.objectPayload() != nullptr && !entry.objectPayload()->empty();
    const std::string stateID = hasMembers ? text(entry.member("stateId")) : std::string();
    // The entry count already equals the node count, so refusing unknown and repeated ids is
    // enough to prove that no state is left out. Two nodes sharing an id would force a repeat here
    // and give nothing.
    if (!known.contains(stateID) || !seen.insert(stateID).second) return std::nullopt;
    const std::optional<ExactRational> probability = rationalMember(entry.member("probability"));
    if (!probability || probability->sign() < 0) return std::nullopt;
    total = total + *probability;
  }
  // The sum is exact, so no tolerance is needed: 1/2 + 1/3 + 1/6 passes, while decimal
  // approximations such as 333/1000 taken three times do not.
  if (total != ExactRational::one()) return std::nullopt;
  return decoded;
}

std::optional<ExactRational> epsilon(std::string_view typed) {
  const std::string trimmed = trimmingWhitespaceAndNewlines(typed);
  std::optional<ExactRational> value;
  // The weight reading is tried first and the formula evaluator sees only what it refuses. Both
  // leave an exact value, so the range test below has no rounding at 0 or 1.
  if (const ExactRational::ParsedWeight weight = ExactRational::parseWeight(trimmed); weight.ok) {
    value = weight.rational;
  } else {
    try {
      value = ExactExpression::evaluate(trimmed);
    } catch (const ExactExpression::Failure&) {
      return std::nullopt;
    } catch (const ExactRational::Failure&) {
      return std::nullopt;
    }
  }
  if (value->sign() <= 0 || *value >= ExactRational::one()) return std::nullopt;
  return value;
}

std::string calculatorCardKey(std::string_view cardKey) {
  static constexpr std::pair<std::string_view, std::string_view> aliases[] = {
      {"hitting-time", "hitting"}, {"escape-time", "escape"},       {"cover-time", "cover"},
      {"return-time", "return"},   {"n-step", "distribution"},      {"spectral-gap", "spectral"},
      {"coalescence-time", "coalescence"}};
  // The comparison is exact and case-sensitive, and a key that is already short, such as
  // "hitting", matches no alias and returns unchanged.
  for (const auto& [alias, key] : aliases)
    if (alias == cardKey) return std::string(key);
  return std::string(cardKey);
}

std::string jsonText(const EngineJSON& value) { return value.encode(); }

std::string objectText(const std::vector<std::pair<std::string, EngineJSON>>& pairs) {
  std::string written = "{";
  for (const auto& [key, value] : pairs) {
    // Anything longer than the opening brace means a pair has been written, so the comma goes
    // between pairs only. The pairs ("b", 1) and ("a", 2) give {"b":1,"a":2}.
    if (written.size() > 1) written += ',';
    // Encoding the key as a JSON string adds its quotes and escapes. Repeated keys are not merged.
    written += EngineJSON(key).encode();
    written += ':';
    written += jsonText(value);
  }
  written += '}';
  return written;
}

EngineJSON graphArgument(const ChainGraph& graph) {
  ChainValue::Array nodes;
  nodes.reserve(graph.nodes.size());
  for (const ChainNode& node : graph.nodes) nodes.push_back(node.jsonValue());
  ChainValue::Array edges;
  edges.reserve(graph.edges.size());
  for (const ChainEdge& edge : graph.edges) edges.push_back(edge.jsonValue());
  ChainObject argument;
  // Any mode other than "undirected" is sent as "directed", so the engine sees one of two texts.
  argument.set("mode", ChainValue::string(graph.mode == "undirected" ? "undirected" : "directed"));
  argument.set("nodes", ChainValue::array(std::move(nodes)));
  argument.set("edges", ChainValue::array(std::move(edges)));
  return engineJSONFromChainValue(ChainValue::object(std::move(argument)));
}

} // namespace zelvora::ChainDynamicsValues
