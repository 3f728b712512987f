/*
 * Keeps the typed texts of all families in one map and turns one family's share of it into builder
 * parameters. setText and setNumber write a field, parameterObject gathers the fields under the
 * family's prefix, and sampleKey reads the sizes back out of that object. The chosen jumps are
 * kept apart from the texts and are written out as they stand, so normalizeJumps has to run after
 * the circulant n changes and before the parameters are taken.
 */
#include "Tools/ChainBuilderFormDraft.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "Engine/ChainValueConversion.hpp"
#include "ExactValues/ExactExpression.hpp"
#include "Text/CLocaleNumber.hpp"

namespace zelvora {

namespace {

// parameterObject adds each of these as an empty text when the family has no such field, so a path
// object also carries "rows" and "leaves".
constexpr std::string_view standardKeys[] = {"n",       "p",       "h",        "left",     "right",   "rows",
                                             "columns", "leaves",  "patternA", "patternB", "boundary"};

std::string fieldKey(ChainBuilderKind kind, std::string_view key) {
  return std::string(kind.rawValue()) + "." + std::string(key);
}

// An optional sign and decimal digits that fit in 64 bits, nothing else.
std::optional<std::int64_t> signedInteger(std::string_view text) {
  return ChainValue::number(std::string(text)).intValue();
}

} // namespace

// Fields without an entry, such as "circulant.n" or "star.leaves", start out absent, which text
// and defaultValue report as an empty string.
const ChainBuilderFormDraft::Values& ChainBuilderFormDraft::defaultValues() {
  static const Values values{
      {"complete.n", "5"},       {"bipartite.left", "3"},        {"bipartite.right", "3"},
      {"grid.rows", "3"},        {"grid.columns", "3"},          {"path.boundary", "bounce"},
      {"path.p", "\\frac{1}{2}"}, {"cycle.p", "\\frac{1}{2}"},   {"cycle.h", "0"},
      {"coin-patterns.p", "\\frac{1}{2}"}, {"hypercube.h", "0"}, {"erdos-renyi.p", "\\frac{1}{2}"},
  };
  return values;
}

std::string ChainBuilderFormDraft::text(ChainBuilderKind kind, std::string_view key) const {
  const auto found = values.find(fieldKey(kind, key));
  return found != values.end() ? found->second : "";
}

std::string ChainBuilderFormDraft::defaultValue(ChainBuilderKind kind, std::string_view key) {
  const auto found = defaultValues().find(fieldKey(kind, key));
  return found != defaultValues().end() ? found->second : "";
}

void ChainBuilderFormDraft::setText(std::string_view text, ChainBuilderKind kind, std::string_view key, bool pattern) {
  std::string stored;
  if (pattern) {
    // Clearing bit 0x20 upper-cases an ASCII letter, 'h' 0x68 becoming 'H' 0x48. "h1 Tt" is stored
    // as "HTT".
    for (const char c : text)
      if (c == 'H' || c == 'h' || c == 'T' || c == 't') stored += static_cast<char>(c & ~0x20);
  } else {
    stored = text;
  }
  values.insert_or_assign(fieldKey(kind, key), std::move(stored));
}

void ChainBuilderFormDraft::setNumber(double value, ChainBuilderKind kind, std::string_view key, bool decimal) {
  char buffer[400];
  std::to_chars_result written{};
  if (decimal) {
    written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  } else {
    // Slider positions are finite and small; anything else is held within the integer range.
    constexpr double limit = 9223372036854775807.0;
    // NaN becomes 0 here because it would fail both range tests below and reach the integer cast,
    // which is undefined for it. 3.7 gives "3" and -3.7 gives "-3".
    const double whole = std::isnan(value) ? 0 : std::trunc(value);
    // As a double the limit rounds up to 2^63, the first value the cast cannot hold, so the
    // comparison has to include equality.
    const std::int64_t integer = whole >= limit ? std::numeric_limits<std::int64_t>::max()
                                 : whole <= -limit ? std::numeric_limits<std::int64_t>::min()
                                                   : static_cast<std::int64_t>(whole);
    written = std::to_chars(buffer, buffer + sizeof buffer, integer);
  }
  // to_chars writes no terminating null, so the end of the text comes from written.ptr.
  values.insert_or_assign(fieldKey(kind, key), std::string(buffer, written.ptr));
}

// The order of the steps decides who wins: typed fields come first, the standard keys fill only
// gaps, and "lazy", "live" and "jumps" replace any field of the same name.
EngineJSON ChainBuilderFormDraft::parameterObject(ChainBuilderKind kind) const {
  const std::string prefix = std::string(kind.rawValue()) + ".";
  EngineJSON::Object members;
  // The map is sorted, so a family's fields lie side by side from the first key not below the
  // prefix, and the loop can stop at the first key without it.
  for (auto entry = values.lower_bound(prefix); entry != values.end() && entry->first.starts_with(prefix); ++entry)
    members.insert_or_assign(entry->first.substr(prefix.size()), EngineJSON(entry->second));
  for (const std::string_view key : standardKeys) members.try_emplace(std::string(key), EngineJSON(""));
  members.insert_or_assign("lazy", EngineJSON(lazy));
  members.insert_or_assign("live", EngineJSON(kind == ChainBuilderKind::grid ? gridLive : randomLive));
  std::string jumpText;
  for (const std::int64_t jump : jumps) jumpText += (jumpText.empty() ? "" : ",") + std::to_string(jump);
  members.insert_or_assign("jumps", EngineJSON(std::move(jumpText)));
  return EngineJSON(std::move(members));
}

ChainObject ChainBuilderFormDraft::defaultParameters(ChainBuilderKind kind) {
  return chainValueObjectFromEngineJSON(*ChainBuilderFormDraft().parameterObject(kind).objectPayload());
}

// For n = 12 the choices are 1 to 6, for n = 5 they are 1 and 2. The ascending order is needed by
// the binary search in normalizeJumps.
std::vector<std::int64_t> ChainBuilderFormDraft::jumpChoices(const Values& values) {
  const auto found = values.find("circulant.n");
  if (found == values.end() || found->second.empty()) return {};
  const auto n = signedInteger(found->second);
  if (!n || *n < 3 || *n > 50) return {};
  std::vector<std::int64_t> choices;
  for (std::int64_t jump = 1; jump <= *n / 2; ++jump) choices.push_back(jump);
  return choices;
}

// When the n text offers no choices, every chosen jump is dropped.
void ChainBuilderFormDraft::normalizeJumps() {
  const std::vector<std::int64_t> options = jumpOptions();
  std::erase_if(jumps, [&options](std::int64_t jump) { return !std::binary_search(options.begin(), options.end(), jump); });
}

std::string ChainBuilderFormDraft::integerText(std::string_view key, const EngineJSON& object) {
  const EngineJSON* member = object.member(key);
  const std::string* text = member != nullptr ? member->stringPayload() : nullptr;
  const auto integer = text != nullptr ? signedInteger(*text) : std::nullopt;
  return std::to_string(integer.value_or(0));
}

// Only the sizes enter the key, so a changed probability leaves it the same: n = 12 gives
// "random:12" whatever p is.
std::optional<std::string> ChainBuilderFormDraft::sampleKey(ChainBuilderKind kind, const EngineJSON& parameters) {
  switch (kind.kind()) {
  case ChainBuilderKind::random:
    return "random:" + integerText("n", parameters);
  case ChainBuilderKind::grid:
    return "grid:" + integerText("rows", parameters) + ":" + integerText("columns", parameters);
  default:
    return std::nullopt;
  }
}

std::optional<double> ChainBuilderFormDraft::parsedNumber(std::string_view text, bool exact, double lower,
                                                          double upper) {
  std::optional<double> value;
  if (exact) {
    try {
      value = ExactExpression::evaluate(text).doubleValue();
    } catch (const ExactExpression::Failure&) {
      return std::nullopt;
    }
  } else {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    value = CLocaleNumber::parseDouble(text);
  }
  // Both bounds are allowed values. The finiteness test must stay, since NaN would pass the two
  // comparisons.
  if (!value || !std::isfinite(*value) || *value < lower || *value > upper) return std::nullopt;
  return value;
}

} // namespace zelvora
