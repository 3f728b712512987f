/*
 * Makes the catalogue's canvas style by copying the light or dark base and overwriting part of the
 * copy, so fields not named here keep the base's values. srgb() turns 0–255 components into the
 * 0–1 range that displayColor() later passes on unscaled.
 */
#include "Dynamics/NativeChainDynamicsCatalogStyle.hpp"

namespace NativeChainDynamicsCatalogStyle {

namespace {

CanvasColor srgb(double red, double green, double blue) { return {red / 255, green / 255, blue / 255, 1}; }

}  // namespace

NativeChainCanvasStyle make(bool dark) {
  const NativeChainCanvasStyle& base = dark ? NativeChainCanvasStyle::dark() : NativeChainCanvasStyle::light();
  const double grey = dark ? 235 : 5;
  const CanvasColor ink = srgb(grey, grey, grey);
  NativeChainCanvasStyle style = base;
  style.graph = ink;
  style.text = ink;
  style.annotationText = ink;
  style.targetRing = ink;
  // These four are emptied after the copy, so the base's own values for them do not carry over.
  style.edge.reset();
  style.node.reset();
  style.nodeFill.reset();
  style.surface.reset();
  style.splittingSetA = srgb(217, 67, 143);
  style.splittingSetB = srgb(7, 157, 181);
  style.simulatorTransition = {1, 1, 1, 1};
  style.minigraphHaloColor = srgb(216, 179, 92);
  style.minigraphHaloOpacities = {};
  style.minigraphHighlightStroke = srgb(5, 5, 5);
  style.minigraphHighlightStrokeWidth = 0.03;
  return style;
}

QColor displayColor(const CanvasColor& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green), static_cast<float>(color.blue),
                          static_cast<float>(color.alpha));
}

}  // namespace NativeChainDynamicsCatalogStyle
