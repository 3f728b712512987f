/*
 * Brings experiment data into fixed forms so that equal experiments compare equal, and turns saved
 * records back into plain values. A run specification is cut down to its kind, start and end
 * condition, with state sets and start distributions sorted. Saved records are decoded member by
 * member, except for members that are stored raw. The remaining functions rewrite JSON trees
 * recursively, either into canonical tagged values or into other spellings of big integers and
 * rationals. Inputs are not changed; each function returns a new value.
 */
#include "Simulation/SimulationExperimentRecords.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/NativeSimulationSeed.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "Simulation/SimulationTexts.hpp"

namespace zelvora {

namespace {

constexpr std::string_view kinds[] = {"hitting", "escape", "return", "cover", "splitting", "unconditioned"};

// The end condition members that hold state sets for a kind. The kinds not named here have none,
// so their end condition is reduced to the kind alone.
std::vector<std::string_view> setKeys(std::string_view kind) {
  if (kind == "hitting") return {"targetStateIds"};
  if (kind == "escape") return {"escapeSetStateIds"};
  if (kind == "splitting") return {"setAStateIds", "setBStateIds"};
  return {};
}

// Members that decodedExperimentRecord must copy as they are instead of passing to the codec. The
// list depends on the record kind: "graphSignature" is raw in a cohort and a session but not in a
// run.
bool isRawMember(std::string_view kind, std::string_view name) {
  if (kind == "cohort") return name == "key" || name == "graphSignature" || name == "nextSequence";
  if (kind == "run") return name == "id" || name == "cohortKey" || name == "sequence";
  if (kind == "session")
    return name == "cohortKey" || name == "graphSignature" || name == "updatedAt" || name == "startedAt";
  return false;
}

// Any start whose mode is not "state", including an absent one, becomes a distribution, possibly
// with an empty list. Members other than those written here are dropped.
EngineJSON startOf(const EngineJSON* start) {
  if (start != nullptr && start->memberIsString("mode", "state")) {
    const EngineJSON* stateID = start->member("stateId");
    return EngineJSON(EngineJSON::Object{{"mode", EngineJSON("state")},
                                         {"stateId", stateID != nullptr ? *stateID : EngineJSON("undefined")}});
  }
  const EngineJSON* written = start != nullptr ? start->member("distribution") : nullptr;
  EngineJSON::Array distribution;
  if (written != nullptr && written->arrayPayload() != nullptr)
    for (const EngineJSON& entry : *written->arrayPayload()) distribution.push_back(normalizedDistributionEntry(&entry));
  // Sorted after normalizing, so that the order in which entries were written does not matter.
  // Entries that compare equal keep their written order.
  std::stable_sort(distribution.begin(), distribution.end(), distributionEntryPrecedes);
  return EngineJSON(EngineJSON::Object{{"mode", EngineJSON("distribution")}, {"distribution", EngineJSON(std::move(distribution))}});
}

// Rewrites one level only and returns scalars unchanged. The depth comes from the callers, which
// pass themselves as the rewrite and so handle their own tagged values before descending.
template <class Rewrite> EngineJSON rewritingMembers(const EngineJSON& value, Rewrite rewrite) {
  if (const EngineJSON::Array* items = value.arrayPayload()) {
    EngineJSON::Array rewritten;
    rewritten.reserve(items->size());
    for (const EngineJSON& item : *items) rewritten.push_back(rewrite(item));
    return EngineJSON(std::move(rewritten));
  }
  if (const EngineJSON::Object* members = value.objectPayload()) {
    EngineJSON::Object rewritten;
    for (const auto& [name, member] : *members) rewritten.emplace(name, rewrite(member));
    return EngineJSON(std::move(rewritten));
  }
  return value;
}

// The locale is fixed, so the order of distribution entries does not follow the user's system
// language. If creation throws, the thread's collator stays uninitialized and the next call tries
// again.
const icu::Collator& englishCollator() {
  // A collator is not safe to share between threads, so each thread has its own.
  thread_local const std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("en", "US"), status));
    if (U_FAILURE(status) || !made) throw std::runtime_error("The en_US collator is unavailable.");
    return made;
  }();
  return *collator;
}

// The view points into the entry. A missing or non-string id reads as the empty text.
std::string_view stateIDText(const EngineJSON& entry) {
  const EngineJSON* stateID = entry.member("stateId");
  const std::string* text = stateID != nullptr ? stateID->stringPayload() : nullptr;
  return text != nullptr ? std::string_view(*text) : std::string_view();
}

} // namespace

// Two specifications that differ only in the order of their state ids or in unrelated members give
// the same result: a "hitting" kind with targets b, a and another with a, b both end with a, b.
// Repeated ids are kept.
EngineJSON cohortSpecification(const EngineJSON& specification) {
  const EngineJSON* kindMember = specification.member("kind");
  const std::string* kind = kindMember != nullptr ? kindMember->stringPayload() : nullptr;
  if (kind == nullptr || std::find(std::begin(kinds), std::end(kinds), *kind) == std::end(kinds))
    throw NativeSimulationError::invalid("TypeError: Experiment cohorts require a supported run specification.");

  EngineJSON::Object endCondition{{"kind", EngineJSON(*kind)}};
  const EngineJSON* written = specification.member("endCondition");
  for (std::string_view key : setKeys(*kind)) {
    const EngineJSON* items = written != nullptr ? written->member(key) : nullptr;
    // A missing set becomes an empty array, so the member is present in the result either way.
    // Items that are not strings are dropped.
    std::vector<std::string> ids = items != nullptr && items->arrayPayload() != nullptr ? stringItems(*items->arrayPayload())
                                                                                       : std::vector<std::string>();
    // State sets are sorted with codeUnitPrecedes, whereas distribution entries go through the
    // English collator. Exchanging the two could change the order and with it the equality of
    // specifications.
    std::stable_sort(ids.begin(), ids.end(), codeUnitPrecedes);
    endCondition.emplace(std::string(key), EngineJSON(EngineJSON::Array(ids.begin(), ids.end())));
  }
  return EngineJSON(EngineJSON::Object{{"kind", EngineJSON(*kind)},
                                       {"start", startOf(specification.member("start"))},
                                       {"endCondition", EngineJSON(std::move(endCondition))}});
}

EngineJSON decodedExperimentRecord(const EngineJSON& record, std::string_view kind) {
  // Null means no record and is returned as such, which also covers a session whose completedRun
  // is null.
  if (record.isNull()) return record;
  const EngineJSON::Object* members = record.objectPayload();
  if (members == nullptr) throw NativeSimulationError::invalid("The saved experiment checkpoint is invalid.");
  EngineJSON::Object decoded;
  for (const auto& [name, member] : *members) {
    // The completed run is a record of its own, with its own raw members, so it is decoded under
    // the kind "run". If it is neither null nor an object, the whole session fails.
    if (kind == "session" && name == "completedRun")
      decoded.emplace(name, decodedExperimentRecord(member, "run"));
    else if (member.isNull() || isRawMember(kind, name))
      decoded.emplace(name, member);
    else
      decoded.emplace(name, ChainCanonicalCodec::decode(member));
  }
  return EngineJSON(std::move(decoded));
}

// The value is turned into text first, so a number 42 and the strings "42" and "0x2a" all give
// "42". Null becomes the text "null", which is no integer and throws.
std::string experimentSeedText(const EngineJSON* value) {
  return NativeSimulationSeed::decimalText(canonicalValueText(value), "Experiment seeds must be unsigned 64-bit integers.");
}

// Works from the leaves up, so that canonicalObject and canonicalSortedObject receive members that
// are already canonical.
EngineJSON canonicalizedValue(const EngineJSON& value) {
  if (const EngineJSON::Array* items = value.arrayPayload()) {
    EngineJSON::Array canonical;
    canonical.reserve(items->size());
    for (const EngineJSON& item : *items) canonical.push_back(canonicalizedValue(item));
    return canonicalArray(std::move(canonical));
  }
  const EngineJSON::Object* members = value.objectPayload();
  // Scalars and objects that already carry a "$type" go to the codec whole; the latter are not
  // treated as plain objects with a member of that name.
  if (members == nullptr || members->contains("$type")) return ChainCanonicalCodec::encode(value, true);
  EngineJSON::Object canonical;
  for (const auto& [name, member] : *members) canonical.emplace(name, canonicalizedValue(member));
  // An object of exactly these two members is written numerator first instead of in sorted order.
  // One further member is enough to send it to the sorted form.
  if (canonical.size() == 2 && canonical.contains("numerator") && canonical.contains("denominator"))
    return canonicalObject({{"numerator", canonical.at("numerator")}, {"denominator", canonical.at("denominator")}});
  return canonicalSortedObject(canonical);
}

// Turns {"$type": "bigint", "value": "5"} into {"$bigint": "5"} at any depth, with "0" when the
// value is absent. The result has no "$type", so a second pass leaves it alone.
EngineJSON bigintKeyForm(const EngineJSON& value) {
  if (value.memberIsString("$type", "bigint")) {
    const EngineJSON* written = value.member("value");
    return EngineJSON(EngineJSON::Object{{"$bigint", written != nullptr ? *written : EngineJSON("0")}});
  }
  return rewritingMembers(value, bigintKeyForm);
}

// Turns a tagged rational 1/3 into an object whose numerator and denominator are the tagged big
// integers 1 and 3. Absent components default to 0 and 1, so the denominator does not become zero
// by omission. Only the exact tag "rational" matches; other tagged objects are searched member by
// member.
EngineJSON rationalComponentsForm(const EngineJSON& value) {
  if (value.memberIsString("$type", "rational")) {
    const auto component = [&value](std::string_view name, const char* absent) {
      const EngineJSON* written = value.member(name);
      return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("bigint")},
                                           {"value", written != nullptr ? *written : EngineJSON(absent)}});
    };
    return EngineJSON(EngineJSON::Object{{"numerator", component("numerator", "0")},
                                         {"denominator", component("denominator", "1")}});
  }
  return rewritingMembers(value, rationalComponentsForm);
}

// The result has exactly two members whatever the input. A null pointer, a non-object and an entry
// without the members all give the text "undefined" as id and a tagged undefined as probability.
EngineJSON normalizedDistributionEntry(const EngineJSON* entry) {
  const bool isObject = entry != nullptr && entry->objectPayload() != nullptr;
  const EngineJSON* stateID = isObject ? entry->member("stateId") : nullptr;
  const EngineJSON* probability = isObject ? entry->member("probability") : nullptr;
  return EngineJSON(EngineJSON::Object{
      {"stateId", stateID != nullptr ? *stateID : EngineJSON("undefined")},
      {"probability", probability != nullptr ? rationalComponentsForm(*probability)
                                             : EngineJSON(EngineJSON::Object{{"$type", EngineJSON("undefined")}})}});
}

bool distributionEntryPrecedes(const EngineJSON& lhs, const EngineJSON& rhs) {
  const std::string_view left = stateIDText(lhs);
  const std::string_view right = stateIDText(rhs);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult order =
      englishCollator().compareUTF8(icu::StringPiece(left.data(), static_cast<std::int32_t>(left.size())),
                                    icu::StringPiece(right.data(), static_cast<std::int32_t>(right.size())), status);
  // A failed comparison counts as "does not precede", as do equal ids. Returning true for equal
  // ids would break the strict ordering that std::stable_sort requires.
  return U_SUCCESS(status) && order == UCOL_LESS;
}

} // namespace zelvora
