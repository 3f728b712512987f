/*
 * Looks up four colour preferences one by one and overwrites the matching fields in a copy of the
 * base style.
 */
#include "Library/GraphsCanvasStyle.hpp"

#include "Export/ChainNamedColors.hpp"
#include "Library/CanvasColorFromHex.hpp"

namespace {

// The text passes through the named-colour lookup first, and its result must then parse as "#" and
// six digits.
std::optional<CanvasColor> chosenColor(const std::string& text) {
  return canvasColorFromHex(ChainNamedColors::hexValue(text));
}

}  // namespace

NativeChainCanvasStyle graphsCanvasStyle(const zelvora::GraphsPreferences& preferences, const NativeChainCanvasStyle& base) {
  const zelvora::GraphsPreferencesSnapshot& snapshot = *preferences.snapshot();
  // Fields outside the four choices keep the base's values.
  NativeChainCanvasStyle style = base;
  if (const auto color = chosenColor(snapshot.edgeColor)) style.edge = *color;
  if (const auto color = chosenColor(snapshot.nodeColor)) style.node = *color;
  if (const auto color = chosenColor(snapshot.nodeFillColor)) style.nodeFill = *color;
  if (const auto color = chosenColor(snapshot.textColor)) style.text = *color;
  return style;
}
