/*
 * Turns the chain view preferences into JSON and back by two routes. The strict pair, jsonValue
 * and fromJSON, handles probabilityDisplay itself and leaves the remaining members to helpers
 * shared through WorkspaceViewPreferenceMembers. The lenient reader takes stored text, looks up
 * each member separately and replaces what it cannot use, so one bad member does not discard the
 * others.
 */
#include "Workspace/ChainWorkspaceViewPreferencesSnapshot.hpp"

#include <initializer_list>

#include "Engine/JSONRecordReader.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Export/ChainNamedColors.hpp"
#include "Text/UnicodeText.hpp"
#include "Workspace/WorkspaceColorPreferences.hpp"
#include "Workspace/WorkspacePreferenceValues.hpp"
#include "Workspace/WorkspaceViewPreferenceMembers.hpp"

namespace zelvora {
namespace {

// A stored member as text; nothing, null, false and zero read as "", and so do such elements of
// an array.
std::string preferenceText(const EngineJSON* value) {
  if (value == nullptr) return "";
  // Elements are joined by commas without brackets, recursively, so ["dim"] reads as "dim" and can
  // pass as an allowed value, while ["a", null, "b"] reads as "a,,b".
  if (const EngineJSON::Array* elements = value->arrayPayload()) {
    std::string joined;
    for (std::size_t index = 0; index < elements->size(); ++index) {
      if (index > 0) joined += ',';
      joined += preferenceText(&(*elements)[index]);
    }
    return joined;
  }
  return WorkspacePreferenceValues::truthyText(*value);
}

// The text when it is one of the allowed values, else the fallback.
std::string oneOf(const std::string& text, std::initializer_list<const char*> allowed, const char* fallback) {
  // The match is exact, so a caller that accepts other case or outer spaces must normalise the
  // text first.
  for (const char* value : allowed)
    if (text == value) return text;
  return fallback;
}

// A member that is a JSON string of one of the allowed values, else the fallback.
std::string stringOneOf(const EngineJSON* value, std::initializer_list<const char*> allowed, const char* fallback) {
  // Unlike preferenceText, this does not convert: ["on"] gives the fallback.
  const std::string* text = value != nullptr ? value->stringPayload() : nullptr;
  return text != nullptr ? oneOf(*text, allowed, fallback) : fallback;
}

} // namespace

EngineJSON ChainWorkspaceViewPreferencesSnapshot::jsonValue() const {
  EngineJSON::Object object{{"probabilityDisplay", EngineJSON(probabilityDisplay)}};
  WorkspaceViewPreferenceMembers::write(*this, object);
  return EngineJSON(std::move(object));
}

ChainWorkspaceViewPreferencesSnapshot ChainWorkspaceViewPreferencesSnapshot::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  ChainWorkspaceViewPreferencesSnapshot snapshot;
  snapshot.probabilityDisplay = record.string("probabilityDisplay");
  WorkspaceViewPreferenceMembers::read(record, snapshot);
  return snapshot;
}

ChainWorkspaceViewPreferencesSnapshot chainViewPreferencesSnapshot(const std::optional<std::string>& text) {
  if (!text || text->empty()) return {};
  EngineJSON value;
  try {
    value = EngineJSON::decode(*text);
  } catch (const EngineJSON::DecodingError&) {
    return {};
  }
  // A valid JSON text that is not an object leaves this null, so every lookup below finds nothing
  // and the fields take their fallbacks. The pointers that member returns point into value, which
  // must outlive them.
  const EngineJSON::Object* object = value.objectPayload();
  const auto member = [object](std::string_view key) -> const EngineJSON* {
    if (object == nullptr) return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
  };
  const auto optionalMember = [&member](const char* key) -> std::optional<EngineJSON> {
    const EngineJSON* value = member(key);
    return value != nullptr ? std::optional<EngineJSON>(*value) : std::nullopt;
  };

  ChainWorkspaceViewPreferencesSnapshot snapshot;
  snapshot.probabilityDisplay = oneOf(preferenceText(member("probabilityDisplay")), {"fraction", "decimal", "hide"}, "decimal");
  // Only a stored Boolean false counts as hidden; it merely picks the fallback. With
  // selfLoopsVisible false, a missing selfLoopDisplay gives "hide", but " DIM " still gives "dim".
  const EngineJSON* legacy = member("selfLoopsVisible");
  const bool hidden = legacy != nullptr && legacy->boolPayload() != nullptr && !*legacy->boolPayload();
  snapshot.selfLoopDisplay = oneOf(UnicodeText::lowercased(trimmingWhitespace(preferenceText(member("selfLoopDisplay")))),
                                   {"show", "dim", "hide"}, hidden ? "hide" : "show");
  snapshot.polarEdgeCurveStrength = WorkspacePreferenceValues::number(optionalMember("polarEdgeCurveStrength"));
  snapshot.canvasFrame = stringOneOf(member("canvasFrame"), {"on", "off"}, "off");
  snapshot.autoFit = stringOneOf(member("autoFit"), {"on", "off"}, "on");
  // Each field's raw value is its JSON key, and colorText gives access to the matching snapshot
  // member, so a new colour field in the list is read here too.
  for (const WorkspaceColorField field : allWorkspaceColorFields)
    colorText(snapshot, field) = ChainNamedColors::normalizedColor(preferenceText(member(rawValue(field))));
  return snapshot;
}

} // namespace zelvora
