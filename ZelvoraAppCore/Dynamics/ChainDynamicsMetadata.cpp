/*
 * Rebuilds the stored metadata document from loosely typed JSON. Control enters at updated, which
 * decodes the stored value, checks version and age, and passes the cards on to cardEntries; that
 * walks cardKeys and has normalizedEntry read the shared members into a Common and pick the
 * builder for the card. Builders write fresh objects, so a raw member they do not read is dropped,
 * and an unusable value becomes a default, an empty text or null instead of an error. Where an
 * entry has a calculated flag, it stays true only if the inputs or results it depends on survived
 * normalising.
 */
#include "Dynamics/ChainDynamicsMetadata.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

#include "ExactValues/TextWhitespace.hpp"
#include "Web/InternetDateTime.hpp"

namespace zelvora::ChainDynamicsMetadata {

namespace {

using Object = EngineJSON::Object;

// The pointer refers into the object, so it is good only while that object lives. An absent key
// gives nullptr, which the loose readings tell apart from a stored null.
const EngineJSON* memberOf(const Object& object, std::string_view key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &found->second;
}

// Strict on purpose: no trimming and no conversion, so " az" does not equal "az" and a non-string
// never matches.
bool isString(const EngineJSON* value, std::string_view text) {
  return value != nullptr && value->stringPayload() != nullptr && *value->stringPayload() == text;
}

const std::string* stringOf(const EngineJSON* value) { return value != nullptr ? value->stringPayload() : nullptr; }

bool isAbsentOrNull(const EngineJSON* value) { return value == nullptr || value->isNull(); }

EngineJSON stringArray(const std::vector<std::string>& texts) {
  EngineJSON::Array elements(texts.begin(), texts.end());
  return EngineJSON(std::move(elements));
}

// Works on its own copy and keeps the order of the texts that remain.
std::vector<std::string> without(std::vector<std::string> texts, const std::set<std::string, std::less<>>& removed) {
  std::erase_if(texts, [&](const std::string& text) { return removed.contains(text); });
  return texts;
}

bool isOneOf(const std::string& text, std::initializer_list<std::string_view> allowed) {
  return std::ranges::find(allowed, text) != allowed.end();
}

// One to three digits without a leading zero.
bool isStepsText(std::string_view text) {
  // Accepts 1 to 999: "12" passes, while "0", "012" and "1000" fail. The empty test has to come
  // first because front() needs at least one character.
  if (text.empty() || text.size() > 3 || text.front() == '0') return false;
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Like isStepsText but without a length limit. The digits are kept as text and never converted, so
// a count too large for 64 bits still passes.
bool isPositiveDigits(std::string_view text) {
  if (text.empty() || text.front() == '0') return false;
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// What every card reads the same way.
struct Common {
  // Held by reference, so the raw object must outlive the Common. normalizedEntry ensures this by
  // using either the caller's entry or a static empty object.
  const Object& raw;
  // Trimmed text form of the selected state; empty means that no state is selected.
  std::string selected;
  // Read by truthiness, so 1 or any non-empty text counts as set. The builders narrow it further
  // before writing it out.
  bool calculated;
  // Unlike calculated, true only for a real JSON true; 1 or "true" leaves it false.
  bool useStartingDistribution;

  const EngineJSON* operator[](std::string_view key) const { return memberOf(raw, key); }

  EngineJSON probabilityDisplay() const {
    // Only the exact text "fraction" selects fractions; an absent or unknown value falls back to
    // decimal.
    return EngineJSON(isString((*this)["probabilityDisplay"], "fraction") ? "fraction" : "decimal");
  }

  // The stored signature joins the entry when it is a string (a non-empty one when required).
  void copySignature(Object& entry, bool nonEmpty = false) const {
    // When the signature is rejected the member is left out entirely, not written as null or as an
    // empty text.
    const std::string* signature = stringOf((*this)["graphSignature"]);
    if (signature != nullptr && !(nonEmpty && signature->empty())) entry["graphSignature"] = EngineJSON(*signature);
  }
};

// A rejected step count is cleared and also cancels calculated, so a result is never marked as
// present for inputs that were dropped. A stored number 12 becomes "12"; 1000 becomes "" with
// calculated false.
EngineJSON distributionEntry(const Common& card) {
  std::string steps = trimmedText(card["stepsText"], "");
  if (!isStepsText(steps)) steps.clear();
  const bool calculated = card.calculated && !card.selected.empty() && !steps.empty();
  return EngineJSON(Object{{"selectedStateId", EngineJSON(card.selected)},
                           {"stepsText", EngineJSON(steps)},
                           {"stateOrder", EngineJSON(isString(card["stateOrder"], "az") ? "az" : "default")},
                           {"probabilityDisplay", card.probabilityDisplay()},
                           {"calculated", EngineJSON(calculated)}});
}

// Keeps the selected state, set A and set B disjoint. A is filtered first and therefore wins a
// conflict: with s selected, A = [s, a, b] and B = [b, c] become A = [a, b] and B = [c].
EngineJSON splittingEntry(const Common& card) {
  const std::vector<std::string> setA = without(stateIDList(card["setAStateIds"]), {card.selected});
  std::set<std::string, std::less<>> excluded(setA.begin(), setA.end());
  // With no selection this inserts an empty text, which removes nothing because stateIDList has
  // already dropped empty ids.
  excluded.insert(card.selected);
  const std::vector<std::string> setB = without(stateIDList(card["setBStateIds"]), excluded);
  const bool calculated = card.calculated && !card.selected.empty() && !setA.empty() && !setB.empty();
  return EngineJSON(Object{{"selectedStateId", EngineJSON(card.selected)},
                           {"setAStateIds", stringArray(setA)},
                           {"setBStateIds", stringArray(setB)},
                           {"probabilityDisplay", card.probabilityDisplay()},
                           {"calculated", EngineJSON(calculated)}});
}

EngineJSON returnEntry(const Common& card) {
  return EngineJSON(Object{{"selectedStateId", EngineJSON(card.selected)},
                           {"probabilityDisplay", card.probabilityDisplay()},
                           {"calculated", EngineJSON(card.calculated && !card.selected.empty())}});
}

// "hitting", "escape" and "cover".
EngineJSON passageEntry(const Common& card, std::string_view cardKey) {
  Object entry{{"selectedStateId", EngineJSON(card.selected)},
               {"useStartingDistribution", EngineJSON(card.useStartingDistribution)},
               {"probabilityDisplay", card.probabilityDisplay()}};
  // Either kind of start is enough: the starting distribution or a selected state. The branches
  // below can only turn the flag off, which is why it is written to the entry after them.
  bool calculated = card.calculated && (card.useStartingDistribution || !card.selected.empty());
  if (cardKey == "hitting") {
    std::vector<std::string> targets = stateIDList(card["targetStateIds"]);
    // A fixed start state may not also be a target. With a starting distribution no single state
    // is the start, so the target list stays as it is, even if it contains the selected state.
    if (!card.useStartingDistribution) targets = without(std::move(targets), {card.selected});
    calculated = calculated && !targets.empty();
    entry["targetStateIds"] = stringArray(targets);
  } else if (cardKey == "escape") {
    const std::vector<std::string> escapeSet = stateIDList(card["escapeSetStateIds"]);
    calculated = calculated && !escapeSet.empty();
    entry["escapeSetStateIds"] = stringArray(escapeSet);
  }
  entry["calculated"] = EngineJSON(calculated);
  return EngineJSON(std::move(entry));
}

// This entry has no calculated member; a null resultStatus is what shows that there is no result.
EngineJSON mixingEntry(const Common& card) {
  Object entry;
  card.copySignature(entry);
  const EngineJSON* epsilon = card["epsilonText"];
  // The default applies only to an absent or null value. Because trimmedText is not used here, a
  // stored 0 stays "0" and an empty text stays empty instead of turning into "1/4".
  entry["epsilonText"] = EngineJSON(isAbsentOrNull(epsilon) ? "1/4" : trimmingWhitespace(textForm(epsilon)));

  const EngineJSON* rawStatus = card["resultStatus"];
  const std::string* status = stringOf(rawStatus);
  // An unknown status is handled from here on as if none were stored.
  if (status != nullptr && !isOneOf(*status, {"finite", "does_not_mix", "not_found_within_limit"})) status = nullptr;
  std::optional<EngineJSON> time = integerValue(card["mixingTime"], 0);
  // Times from 0 to 999 are kept. The fallback of 1000 makes a time that cannot be read back as a
  // number fail the same test.
  if (time && numericValue(&*time).value_or(1000) > 999) time.reset();

  // Both members start as null so that they are present in the entry whatever happens below.
  entry["resultStatus"] = EngineJSON();
  entry["mixingTime"] = EngineJSON();
  if (status != nullptr && *status == "finite") {
    // A finite status and its time stand or fall together: "finite" with a time of 1000 leaves
    // both members null.
    if (time) {
      entry["resultStatus"] = EngineJSON(*status);
      entry["mixingTime"] = std::move(*time);
    }
  } else if (status != nullptr) {
    entry["resultStatus"] = EngineJSON(*status);
    // Obstructions belong to this status alone, and the member is omitted when none of them
    // survives normalising.
    if (*status == "does_not_mix") {
      std::vector<EngineJSON> obstructions = normalizedObstructions(card["obstructions"]);
      if (!obstructions.empty()) entry["obstructions"] = EngineJSON(EngineJSON::Array(std::move(obstructions)));
    }
  }
  return EngineJSON(std::move(entry));
}

EngineJSON kemenyEntry(const Common& card) {
  Object entry;
  card.copySignature(entry);
  // A stored number 0 is untruthy and gives an empty text, while the text "0" is kept.
  const std::string value = trimmedText(card["valueText"], "");
  entry["probabilityDisplay"] = card.probabilityDisplay();
  entry["valueText"] = EngineJSON(value);
  entry["calculated"] = EngineJSON(card.calculated && !value.empty());
  return EngineJSON(std::move(entry));
}

EngineJSON spectralEntry(const Common& card) {
  Object entry;
  card.copySignature(entry);
  const std::optional<double> gap = numericValue(card["spectralGap"]);
  const std::optional<double> absoluteGap = numericValue(card["absoluteSpectralGap"]);
  // The two gaps are accepted or rejected as a pair. A gap of 1.5 with an absolute gap of 1.2 is
  // out of range, so both become null and calculated becomes false. Numeric texts such as "0.5"
  // are not read as numbers here.
  const bool valid = gap && absoluteGap && std::isfinite(*gap) && std::isfinite(*absoluteGap) && *gap >= 0 &&
                     *gap <= 2 && *absoluteGap >= 0 && *absoluteGap <= 1;
  entry["spectralGap"] = valid ? jsonNumber(*gap) : EngineJSON();
  entry["absoluteSpectralGap"] = valid ? jsonNumber(*absoluteGap) : EngineJSON();
  entry["calculated"] = EngineJSON(card.calculated && valid);
  return EngineJSON(std::move(entry));
}

EngineJSON coalescenceEntry(const Common& card) {
  Object entry;
  card.copySignature(entry);
  const std::string value = trimmedText(card["valueText"], "");
  const EngineJSON* rawStatus = card["resultStatus"];
  std::optional<std::string> status;
  // An infinite result needs no value text, but a finite one without a value loses its status, and
  // with it the calculated flag.
  if (isString(rawStatus, "infinite")) status = "infinite";
  else if (isString(rawStatus, "finite") && !value.empty()) status = "finite";
  entry["probabilityDisplay"] = card.probabilityDisplay();
  // A value stored beside an infinite status is discarded. An empty status compares unequal to
  // both texts, so it yields an empty value and a null obstruction.
  entry["valueText"] = EngineJSON(status == "finite" ? value : "");
  entry["resultStatus"] = status ? EngineJSON(*status) : EngineJSON();
  entry["obstruction"] = status == "infinite" ? normalizedObstruction(card["obstruction"]) : EngineJSON();
  entry["calculated"] = EngineJSON(card.calculated && status.has_value());
  return EngineJSON(std::move(entry));
}

EngineJSON conductanceEntry(const Common& card) {
  Object entry;
  // An empty signature is left out here, whereas the other builders that copy one keep it.
  card.copySignature(entry, true);
  const std::string value = trimmedText(card["valueText"], "");

  const std::optional<EngineJSON> count = integerValue(card["minimizerCount"], 1);
  // The stored text is preferred and the numeric count is the fallback, so a count of 12 without a
  // text gives "12". A count of 1e21 is written as "1e+21", which is not all digits, and is
  // cleared below.
  std::string countText = trimmedText(card["minimizerCountText"], count ? textForm(&*count) : "");
  if (!isPositiveDigits(countText)) countText.clear();

  std::string family;
  // The symmetryFamily member is consulted only when minimizerFamily is not a known name, and only
  // its hypercube value is taken over.
  if (const std::string* raw = stringOf(card["minimizerFamily"]);
      raw != nullptr && isOneOf(*raw, {"hypercube", "complete_graph", "star", "cycle", "deterministic_cycle", "birth_death"}))
    family = *raw;
  else if (isString(card["symmetryFamily"], "hypercube"))
    family = "hypercube";

  // Zero stands for a count that is absent, not whole or below 1, so these members are numbers in
  // every entry.
  const auto familyCount = [](const EngineJSON* raw) { return integerValue(raw, 1).value_or(EngineJSON(0)); };
  const EngineJSON* dimension = card["familyDimension"];
  // The hypercube members are read only when the general ones are absent or null. A
  // familyDimension that is present but unusable, such as the text "3", does not fall back and
  // becomes 0.
  if (isAbsentOrNull(dimension)) dimension = card["hypercubeDimension"];
  const EngineJSON* holding = card["familyHoldingText"];
  if (isAbsentOrNull(holding)) holding = card["hypercubeHoldingText"];
  const std::string holdingText = isAbsentOrNull(holding) ? "" : trimmingWhitespace(textForm(holding));

  // Stricter than stateIDList: only string elements are taken, and they are not trimmed, so " a "
  // stays as stored and a number 7 is skipped.
  std::vector<std::string> representative;
  if (const EngineJSON* raw = card["representativeStateIds"]; raw != nullptr && raw->arrayPayload() != nullptr)
    for (const EngineJSON& element : *raw->arrayPayload())
      if (const std::string* id = element.stringPayload(); id != nullptr && !id->empty()) representative.push_back(*id);
  representative = uniqued(std::move(representative));
  const std::string* rawKind = stringOf(card["representativeKind"]);
  std::string kind = rawKind != nullptr ? *rawKind : "";
  // The list and its kind are only meaningful together, so losing either one clears both.
  if (representative.empty() || !isOneOf(kind, {"unique", "symmetry_representative", "minimizing_representative"})) {
    representative.clear();
    kind.clear();
  }

  entry["probabilityDisplay"] = card.probabilityDisplay();
  entry["valueText"] = EngineJSON(value);
  entry["minimizerCountText"] = EngineJSON(countText);
  entry["minimizerFamily"] = EngineJSON(family);
  entry["familyDimension"] = familyCount(dimension);
  entry["familyStateCount"] = familyCount(card["familyStateCount"]);
  entry["familyLeafCount"] = familyCount(card["familyLeafCount"]);
  entry["familyHoldingText"] = EngineJSON(holdingText);
  entry["representativeStateIds"] = stringArray(representative);
  entry["representativeKind"] = EngineJSON(kind);
  entry["calculated"] = EngineJSON(card.calculated && !value.empty() && !countText.empty());
  const EngineJSON* stateOrder = card["minimizerStateOrder"];
  // The catalog and the state order are stored as a pair or not at all. These tests also rule out
  // null pointers, the one case in which canonicalJSON returns nothing, so the results can be
  // dereferenced directly.
  if (isTruthy(card["minimizerCatalog"]) && stateOrder != nullptr && stateOrder->arrayPayload() != nullptr) {
    entry["minimizerCatalog"] = *canonicalJSON(card["minimizerCatalog"]);
    entry["minimizerStateOrder"] = *canonicalJSON(stateOrder);
  }
  return EngineJSON(std::move(entry));
}

} // namespace

EngineJSON normalizedEntry(std::string_view cardKey, const EngineJSON& rawEntry) {
  // Static because the Common built below keeps a reference to it when the raw entry is not an
  // object.
  static const Object empty;
  const Object& raw = rawEntry.objectPayload() != nullptr ? *rawEntry.objectPayload() : empty;
  const Common card{raw, trimmedText(memberOf(raw, "selectedStateId"), ""), isTruthy(memberOf(raw, "calculated")),
                    [&] {
                      const EngineJSON* flag = memberOf(raw, "useStartingDistribution");
                      return flag != nullptr && flag->boolPayload() != nullptr && *flag->boolPayload();
                    }()};
  if (cardKey == "distribution") return distributionEntry(card);
  if (cardKey == "splitting") return splittingEntry(card);
  if (cardKey == "return") return returnEntry(card);
  if (cardKey == "hitting" || cardKey == "escape" || cardKey == "cover") return passageEntry(card, cardKey);
  if (cardKey == "mixing") return mixingEntry(card);
  if (cardKey == "kemeny") return kemenyEntry(card);
  if (cardKey == "spectral") return spectralEntry(card);
  if (cardKey == "coalescence") return coalescenceEntry(card);
  if (cardKey == "conductance") return conductanceEntry(card);
  // Each key in cardKeys has a branch above. A key added there without one here would make
  // cardEntries throw as well.
  throw Failure("Unknown Dynamics metadata card: " + std::string(cardKey));
}

EngineJSON cardEntries(const EngineJSON& cards, TimePoint time) {
  Object entries;
  // Walking cardKeys instead of the stored members drops unknown cards. A missing card is passed
  // on as JSON null, which normalizedEntry reads as an empty object.
  for (std::string_view key : cardKeys) {
    const EngineJSON* raw = cards.member(key);
    entries.emplace(std::string(key), normalizedEntry(key, raw != nullptr ? *raw : EngineJSON()));
  }
  // Truncated toward zero to whole milliseconds.
  const std::chrono::milliseconds milliseconds(static_cast<std::int64_t>(std::trunc(time.time_since_epoch().count())));
  return EngineJSON(Object{{"version", EngineJSON(1)},
                           {"updatedAt", EngineJSON(InternetDateTime::formatMilliseconds(std::chrono::sys_time(milliseconds)))},
                           {"cards", EngineJSON(std::move(entries))}});
}

std::optional<EngineJSON> updated(const EngineJSON* stored, TimePoint now) {
  // Text that does not decode, or decodes to something other than an object, leaves this empty
  // document in place, and the version test then rejects it.
  EngineJSON document = EngineJSON(Object{});
  if (stored != nullptr && stored->stringPayload() != nullptr) {
    try {
      EngineJSON parsed = EngineJSON::decode(*stored->stringPayload());
      if (parsed.objectPayload() != nullptr) document = std::move(parsed);
    } catch (const EngineJSON::DecodingError&) {
    }
  } else if (stored != nullptr && stored->objectPayload() != nullptr) {
    document = *stored;
  }

  // The version is read loosely, so 1, "1" and true all pass. A version that gives no number
  // compares unequal to 1 and is rejected.
  if (coercedNumber(document.member("version")) != 1.0) return std::nullopt;
  const EngineJSON* updatedAt = document.member("updatedAt");
  // A stored number goes through its text form too, so 2024 is read like the text "2024".
  const std::optional<TimePoint> storedTime = parsedDate(isTruthy(updatedAt) ? textForm(updatedAt) : "");
  if (!storedTime) return std::nullopt;

  // Only the current time is floored to whole milliseconds. A stored time later than now gives a
  // negative age, which passes the limit below.
  const double age = std::floor(now.time_since_epoch().count()) - storedTime->time_since_epoch().count();
  // Comparisons with not-a-number are false, so without the explicit test such an age would count
  // as recent. An age of 604799999 is kept and 604800000 is refused.
  if (std::isnan(age) || age >= maximumAge) return std::nullopt;

  const EngineJSON* cards = document.member("cards");
  // The stored time is passed on, not the current one, so normalising a document again does not
  // extend its life.
  return cardEntries(cards != nullptr ? *cards : EngineJSON(), *storedTime);
}

} // namespace zelvora::ChainDynamicsMetadata
