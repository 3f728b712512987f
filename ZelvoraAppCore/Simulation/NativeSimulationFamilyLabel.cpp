/*
 * Turns a structural profile into a display label by picking one family and, when a lazy walk also
 * matched, adding its holding probability. Control runs in one pass: decode the profile, choose
 * the family from a ranked table, then look for a lazy match, which only rewords a family already
 * found. The reverse path, reading a label already stored as JSON, shares nothing with it except
 * the result type.
 */
#include "Simulation/NativeSimulationFamilyLabel.hpp"

#include <string_view>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "Text/UnicodeText.hpp"

namespace zelvora {

namespace {

struct Family {
  std::string_view archetypeID;
  std::string_view label;  // empty for the hypercube, whose label depends on its dimension
};

// In priority order: the first family matched names the chain.
constexpr Family families[] = {
    {"gamblers-ruin", "Gambler\u2019s Ruin"},
    {"consecutive-heads-waiting", "Consecutive Heads"},
    {"hypercube-support", ""},
    {"complete-graph-support", "Complete Graph"},
    {"star-support", "Star"},
    {"deterministic-cycle", "Deterministic Cycle"},
    {"cycle-support", "Cycle"},
    {"path-support", "Path"},
    {"birth-death-chain", "Birth\u2013Death Chain"},
};

// Accepts null so that the result of a match lookup can be passed straight in; parameters that are
// not an object count as absent.
const EngineJSON* parametersOf(const EngineJSON* match) {
  const EngineJSON* parameters = match != nullptr ? match->member("parameters") : nullptr;
  return parameters != nullptr && parameters->objectPayload() != nullptr ? parameters : nullptr;
}

// Absent and null both give nothing, while a value of another type throws instead of being dropped
// silently.
std::optional<std::string> optionalText(const EngineJSON& value, std::string_view key) {
  const EngineJSON* member = value.member(key);
  if (member == nullptr || member->isNull()) return std::nullopt;
  if (member->stringPayload() == nullptr) throw EngineJSON::DecodingError("The family label member " + std::string(key) + " is invalid.");
  return *member->stringPayload();
}

} // namespace

NativeSimulationFamilyLabel NativeSimulationFamilyLabel::fromProfile(const EngineJSON& profile) {
  const EngineJSON decoded = ChainCanonicalCodec::decode(profile);
  const EngineJSON* ok = decoded.member("ok");
  // Only the boolean true passes. A missing or different value yields the empty label, not an
  // error.
  if (ok == nullptr || !(*ok == EngineJSON(true))) return {};
  const EngineJSON* matchesMember = decoded.member("matches");
  // Gives the reference below something lasting to bind to when the profile has no matches array,
  // so the later lookups simply find nothing.
  static const EngineJSON::Array none;
  const EngineJSON::Array& matches =
      matchesMember != nullptr && matchesMember->arrayPayload() != nullptr ? *matchesMember->arrayPayload() : none;
  const auto match = [&matches](std::string_view archetype) {
    return lastObjectWithMember(matches, "archetypeId", archetype);
  };

  std::int64_t dimension = 0;
  if (const EngineJSON* parameters = parametersOf(match("hypercube-support")))
    if (const EngineJSON* written = parameters->member("dimension"); written != nullptr && written->integerPayload() != nullptr)
      dimension = *written->integerPayload();
  const std::string hypercube = dimension == 2   ? "Square"
                                : dimension == 3 ? "Cube"
                                                 : std::to_string(dimension) + "D Hypercube";

  // The order of the table decides, not the order of the matches: a profile matching both
  // "path-support" and "star-support" is named Star. A new family must therefore stand before any
  // broader one it overlaps.
  const Family* family = nullptr;
  for (const Family& candidate : families)
    if (match(candidate.archetypeID) != nullptr) {
      family = &candidate;
      break;
    }
  if (family == nullptr) return {};
  const bool isHypercube = family->archetypeID == "hypercube-support";
  const std::string label = isHypercube ? hypercube : std::string(family->label);

  // The second archetype is tried only when the first is absent; a first match without usable
  // parameters does not fall back to it.
  const EngineJSON* lazy = match("lazy-simple-random-walk");
  if (lazy == nullptr) lazy = match("lazy-hypercube-random-walk");
  const EngineJSON* parameters = parametersOf(lazy);
  const EngineJSON* holding = parameters != nullptr ? parameters->member("holdingProbability") : nullptr;
  if (holding == nullptr) return {label, std::nullopt, std::nullopt};

  const ExactRational probability = canonicalRational(*holding);
  // Lowercasing would turn "4D" into "4d", so higher dimensions build their word directly;
  // dimension 3 goes through the label and gives "cube".
  const std::string word = isHypercube && dimension > 3 ? std::to_string(dimension) + "D hypercube" : UnicodeText::lowercased(label);
  const std::string suffix = "-lazy walk on a " + word;
  const std::string text = probability.description() + suffix;
  // A whole number has no fraction to typeset. With 1/2 on a cycle, the numerator and denominator
  // go into the LaTeX part and the suffix is "-lazy walk on a cycle".
  if (probability.denominator() == 1) return {text, std::nullopt, std::nullopt};
  return {text,
          "\\frac{" + probability.numerator().get_str(10) + "}{" + probability.denominator().get_str(10) + "}",
          suffix};
}

NativeSimulationFamilyLabel NativeSimulationFamilyLabel::decode(const EngineJSON& value) {
  const EngineJSON* text = value.member("text");
  if (text == nullptr || text->stringPayload() == nullptr) throw EngineJSON::DecodingError("The family label text is missing.");
  return {*text->stringPayload(), optionalText(value, "probabilityLatex"), optionalText(value, "suffix")};
}

} // namespace zelvora
