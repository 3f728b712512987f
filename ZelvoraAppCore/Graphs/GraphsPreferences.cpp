/*
 * Turns stored text into a snapshot of graph view preferences and guards the values that the
 * setters accept. The constructor hands decode to the base class, and the setters change the
 * snapshot through that class's update functions. The words allowed in decode and in the matching
 * setter must stay the same, or a value that was accepted once would be ignored when read back.
 */
#include "Graphs/GraphsPreferences.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "Export/ChainNamedColors.hpp"
#include "Workspace/WorkspaceColorPreferences.hpp"
#include "Workspace/WorkspacePreferenceValues.hpp"

namespace zelvora {

GraphsPreferences::GraphsPreferences(QSettings& defaults, std::string storageKey, std::optional<GraphsPreferencesSnapshot> restored)
    : WorkspaceViewPreferences(defaults, std::move(storageKey), std::move(restored), GraphsPreferences::decode,
                               WorkspaceViewColor::named) {}

// Never fails on bad text: missing text, text that does not decode and a value that is not an
// object all give the default snapshot. A bad word in one member costs just that member.
GraphsPreferencesSnapshot GraphsPreferences::decode(const std::optional<std::string>& text) {
  GraphsPreferencesSnapshot snapshot;
  if (!text) return snapshot;
  EngineJSON value;
  try {
    value = EngineJSON::decode(*text);
  } catch (const EngineJSON::DecodingError&) {
    return snapshot;
  }
  const EngineJSON::Object* object = value.objectPayload();
  if (object == nullptr) return snapshot;
  const auto member = [object](std::string_view key) -> std::optional<EngineJSON> {
    const auto found = object->find(key);
    return found == object->end() ? std::nullopt : std::optional<EngineJSON>(found->second);
  };
  const auto allowed = [&member](std::string& field, std::string_view key, std::initializer_list<std::string_view> values) {
    const std::optional<EngineJSON> stored = member(key);
    // Points into stored, which therefore has to stay a named local while the text is compared.
    const std::string* text = stored ? stored->stringPayload() : nullptr;
    if (text == nullptr) return;
    // The match is exact, so "Show" is not "show", and an unlisted word leaves the default in
    // place.
    for (const std::string_view candidate : values)
      if (*text == candidate) field = *text;
  };
  allowed(snapshot.edgeLabelDisplay, "edgeLabelDisplay", {"show", "hide"});
  allowed(snapshot.selfLoopDisplay, "selfLoopDisplay", {"show", "dim", "hide"});
  // Assigned whatever was stored, so for a missing member the helper's result replaces the
  // snapshot's default. The colors below work the same way.
  snapshot.polarEdgeCurveStrength = WorkspacePreferenceValues::number(member("polarEdgeCurveStrength"));
  allowed(snapshot.canvasFrame, "canvasFrame", {"on", "off"});
  allowed(snapshot.autoFit, "autoFit", {"on", "off"});
  for (const WorkspaceColorField field : allWorkspaceColorFields)
    colorText(snapshot, field) = ChainNamedColors::normalizedColor(WorkspacePreferenceValues::truthyText(member(rawValue(field))));
  return snapshot;
}

void GraphsPreferences::setEdgeLabelDisplay(const std::string& value) {
  updateIfAllowed(value, {"show", "hide"}, &GraphsPreferencesSnapshot::edgeLabelDisplay);
}

void GraphsPreferences::setSelfLoopDisplay(const std::string& value) {
  updateIfAllowed(value, {"show", "dim", "hide"}, &GraphsPreferencesSnapshot::selfLoopDisplay);
}

void GraphsPreferences::setCurveStrength(double value) {
  // Finite values are limited to 0 through 1, so 1.4 becomes 1 and -0.2 becomes 0. The finite test
  // comes first because clamp would let a NaN through and turn infinity into 1; both give 0.55
  // instead.
  const double strength = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.55;
  update([strength](GraphsPreferencesSnapshot& snapshot) { snapshot.polarEdgeCurveStrength = strength; });
}

void GraphsPreferences::setCanvasFrame(const std::string& value) {
  updateIfAllowed(value, {"on", "off"}, &GraphsPreferencesSnapshot::canvasFrame);
}

void GraphsPreferences::setAutoFit(const std::string& value) { updateIfAllowed(value, {"on", "off"}, &GraphsPreferencesSnapshot::autoFit); }

} // namespace zelvora
