/*
 * Turns the per-card input history into one JSON value and back. Going out, each value is cut down
 * to the members listed for its card, the stacks are thinned and state ids become indices; coming
 * in, indices become ids and the same cut is applied again. An index is only a position in the
 * state order, so both directions must be given the same order. The graph key and version written
 * by one are what the other demands before it looks at an entry.
 */
#include "Dynamics/ChainCalculatorRecovery.hpp"

#include <map>
#include <string_view>
#include <unordered_map>

namespace zelvora::ChainCalculatorRecovery {
namespace {

using Fields = std::vector<std::string_view>;

// The metadata members kept per calculation key.
const std::map<std::string, Fields, std::less<>>& recoveryFields() {
  // A key with an empty list, such as spectral, is still a known key: its entries survive decoding
  // with empty objects as values, while entries under a key absent here are dropped.
  static const std::map<std::string, Fields, std::less<>> fields{
      {"splitting", {"selectedStateId", "setAStateIds", "setBStateIds", "probabilityDisplay"}},
      {"hitting", {"selectedStateId", "targetStateIds", "useStartingDistribution", "probabilityDisplay"}},
      {"escape", {"selectedStateId", "escapeSetStateIds", "useStartingDistribution", "probabilityDisplay"}},
      {"cover", {"selectedStateId", "useStartingDistribution", "probabilityDisplay"}},
      {"distribution", {"selectedStateId", "stepsText", "stateOrder", "probabilityDisplay"}},
      {"return", {"selectedStateId", "probabilityDisplay"}},
      {"mixing", {"epsilonText"}},
      {"kemeny", {"probabilityDisplay"}},
      {"coalescence", {"probabilityDisplay"}},
      {"spectral", {}},
      {"conductance", {"probabilityDisplay"}},
  };
  return fields;
}

// Gives an object in every case: an unknown key or a value that is not an object yields an empty
// one, and a listed member the value lacks is left out rather than stored as null.
EngineJSON project(const std::string& key, const EngineJSON& value) {
  EngineJSON::Object projected;
  const auto row = recoveryFields().find(key);
  if (row != recoveryFields().end() && value.objectPayload() != nullptr)
    for (const std::string_view name : row->second)
      if (const EngineJSON* member = value.member(name)) projected.emplace(std::string(name), *member);
  return EngineJSON(std::move(projected));
}

// Mostly the ending decides, so selectedStateId and setAStateIds match while stateOrder and
// stepsText do not. A new field holding state ids needs such a name, or its ids are stored
// unconverted.
bool isStateReference(std::string_view name) {
  return name.ends_with("StateId") || name.ends_with("StateIds") || name == "startId" || name == "targetId";
}

// Rewrites the state references inside a value, leaving every other member as it is.
template <class Convert>
EngineJSON convertReferences(const EngineJSON& value, std::string_view name, const Convert& convert) {
  if (const EngineJSON::Object* object = value.objectPayload()) {
    EngineJSON::Object converted;
    for (const auto& [key, member] : *object) converted.emplace(key, convertReferences(member, key, convert));
    return EngineJSON(std::move(converted));
  }
  if (const EngineJSON::Array* array = value.arrayPayload()) {
    EngineJSON::Array converted;
    converted.reserve(array->size());
    // Elements are judged by the name of the array that holds them, so each id in a setAStateIds
    // list is converted on its own.
    for (const EngineJSON& element : *array) converted.push_back(convertReferences(element, name, convert));
    return EngineJSON(std::move(converted));
  }
  if (!isStateReference(name) || value.isNull() || value.isString("")) return value;
  return convert(value);
}

std::optional<std::int64_t> wholeNumber(const EngineJSON& value) {
  if (const std::int64_t* integer = value.integerPayload()) return *integer;
  if (const ExactDecimal* decimal = value.decimalPayload()) return decimal->int64Value();
  return std::nullopt;
}

// Values are compared after the cut, so two inputs that differ only in a dropped member count as
// equal. With current C, the stack A, A, B, C, C first loses its repeats and then its trailing C,
// leaving A, B.
EngineJSON::Array encodeStack(const std::string& key, const std::vector<EngineJSON>& stack, const EngineJSON& current,
                              std::size_t limit) {
  EngineJSON::Array encoded;
  for (const EngineJSON& value : stack) {
    EngineJSON projected = project(key, value);
    if (encoded.empty() || !(encoded.back() == projected)) encoded.push_back(std::move(projected));
  }
  while (!encoded.empty() && encoded.back() == current) encoded.pop_back();
  // The limit is applied last so that repeats do not use up places; the front goes first because
  // it is the oldest. A, B with limit 1 leaves B.
  if (encoded.size() > limit) encoded.erase(encoded.begin(), encoded.end() - static_cast<std::ptrdiff_t>(limit));
  return encoded;
}

} // namespace

EngineJSON encode(const std::vector<Entry>& entries, const std::string& graphKey,
                  const std::vector<std::string>& stateIDs, std::size_t limit) {
  std::unordered_map<std::string, std::int64_t> indices;
  // The first position wins for a repeated id: in a, b, a the id a is stored as 0.
  for (std::size_t i = 0; i < stateIDs.size(); ++i) indices.try_emplace(stateIDs[i], static_cast<std::int64_t>(i));
  const auto toIndex = [&indices](const EngineJSON& value) {
    const std::string* id = value.stringPayload();
    if (id == nullptr) return EngineJSON();
    const auto found = indices.find(*id);
    return found != indices.end() ? EngineJSON(found->second) : EngineJSON();
  };

  EngineJSON::Array elements;
  for (const Entry& entry : entries) {
    const EngineJSON current = project(entry.key, entry.current);
    const EngineJSON undo = encodeStack(entry.key, entry.undo, current, limit);
    const EngineJSON redo = encodeStack(entry.key, entry.redo, current, limit);
    // The names passed here do not look like state references, so conversion takes effect only on
    // the members inside the values.
    EngineJSON::Object stored{{"current", convertReferences(current, "current", toIndex)},
                              {"undo", convertReferences(undo, "undo", toIndex)},
                              {"redo", convertReferences(redo, "redo", toIndex)}};
    // Each entry is a pair in an array, not a member of an object, which keeps the order of the
    // cards.
    elements.push_back(EngineJSON(EngineJSON::Array{EngineJSON(entry.key), EngineJSON(std::move(stored))}));
  }
  return EngineJSON(EngineJSON::Object{{"version", EngineJSON(1)},
                                       {"graphKey", EngineJSON(graphKey)},
                                       {"entries", EngineJSON(std::move(elements))}});
}

std::optional<std::vector<Entry>> decode(const EngineJSON& value, const std::string& graphKey,
                                         const std::vector<std::string>& stateIDs, std::size_t limit) {
  const EngineJSON::Object* object = value.objectPayload();
  if (object == nullptr || object->empty()) return std::nullopt;
  const EngineJSON* version = value.member("version");
  const EngineJSON* key = value.member("graphKey");
  // The version has to be held as an integer; the decimal fallback that indices get in wholeNumber
  // does not apply here.
  if (version == nullptr || version->integerPayload() == nullptr || *version->integerPayload() != 1) return std::nullopt;
  if (key == nullptr || !key->isString(graphKey)) return std::nullopt;
  const EngineJSON* elements = value.member("entries");
  // This is the last check that rejects the whole value. From here on a bad entry is skipped and
  // the others are still read.
  if (elements == nullptr || elements->arrayPayload() == nullptr) return std::nullopt;

  const auto toID = [&stateIDs](const EngineJSON& reference) {
    const std::optional<std::int64_t> index = wholeNumber(reference);
    // With three states, 0 to 2 resolve, while -1, 3 and anything that is not a whole number
    // become null. The sign is tested before the cast to an unsigned type.
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= stateIDs.size()) return EngineJSON();
    return EngineJSON(stateIDs[static_cast<std::size_t>(*index)]);
  };

  std::vector<Entry> entries;
  for (const EngineJSON& element : *elements->arrayPayload()) {
    const EngineJSON::Array* pair = element.arrayPayload();
    if (pair == nullptr || pair->size() != 2 || (*pair)[0].stringPayload() == nullptr) continue;
    const std::string& cardKey = *(*pair)[0].stringPayload();
    if (!recoveryFields().contains(cardKey)) continue;
    const EngineJSON& stored = (*pair)[1];
    const EngineJSON::Object* members = stored.objectPayload();
    const EngineJSON* current = stored.member("current");
    const EngineJSON* undo = stored.member("undo");
    const EngineJSON* redo = stored.member("redo");
    if (members == nullptr || members->empty() || current == nullptr || current->objectPayload() == nullptr ||
        undo == nullptr || undo->arrayPayload() == nullptr || redo == nullptr || redo->arrayPayload() == nullptr)
      continue;
    const auto readStack = [&](const EngineJSON::Array& stack) {
      std::vector<EngineJSON> values;
      // Stacks run oldest first, so the tail is kept: five stored values with limit 3 drop the
      // first two.
      const std::size_t kept = std::min(stack.size(), limit);
      for (auto it = stack.end() - static_cast<std::ptrdiff_t>(kept); it != stack.end(); ++it)
        values.push_back(project(cardKey, convertReferences(*it, "", toID)));
      return values;
    };
    // Repeated card keys are not merged here; each readable pair becomes an entry of its own.
    entries.push_back(Entry{cardKey, project(cardKey, convertReferences(*current, "", toID)),
                            readStack(*undo->arrayPayload()), readStack(*redo->arrayPayload())});
  }
  return entries;
}

} // namespace zelvora::ChainCalculatorRecovery
