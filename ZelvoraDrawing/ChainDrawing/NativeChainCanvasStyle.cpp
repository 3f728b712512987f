/*
 * Builds the light and dark styles once each, both from a shared set of colours to which they add
 * their own ink, background, grid and cut colours. Optional colours left unset are resolved by the
 * accessors. The preview variant recolours a copy and clears its background, so the two shared
 * instances never change.
 */
#include "ChainDrawing/NativeChainCanvasStyle.hpp"

namespace {

constexpr double byte(double value) { return value / 255; }

CanvasColor grey(double value, double alpha) { return {byte(value), byte(value), byte(value), alpha}; }

// Fields the two built-in styles share.
NativeChainCanvasStyle sharedColours() {
  NativeChainCanvasStyle s;
  s.majorGrid = {byte(139), byte(139), byte(133), 0.42};
  s.accent = {byte(209), byte(31), byte(31), 1};
  // Copies the accent, so it has to follow the line that sets it.
  s.error = s.accent;
  s.success = {byte(31), byte(169), byte(113), 1};
  s.info = {byte(58), byte(123), byte(219), 1};
  s.splittingSetA = {byte(217), byte(67), byte(143), 1};
  s.splittingSetB = {byte(7), byte(157), byte(181), 1};
  s.targetRing = {1, 1, 1, 1};
  s.minigraphHaloColor = {byte(216), byte(179), byte(92), 1};
  return s;
}

NativeChainCanvasStyle makeLight() {
  NativeChainCanvasStyle s = sharedColours();
  s.background = {1, 1, 1, 1};
  s.graph = {0, 0, 0, 1};
  s.text = {0, 0, 0, 1};
  s.grid = {byte(27), byte(27), byte(25), 0.12 * 0.78};
  s.annotationText = grey(5, 1);
  s.cutFill = CanvasColor{byte(209), byte(31), byte(31), 0.13};
  // The cut fill's colour darkened to 78 %.
  s.cutStroke = CanvasColor{0.78 * byte(209), 0.78 * byte(31), 0.78 * byte(31), 1};
  s.simulatorTransition = {1, 1, 1, 1};
  s.minigraphHaloOpacities = {0.92, 0.7, 0.38};
  s.minigraphHighlightStroke = grey(5, 1);
  s.minigraphHighlightStrokeWidth = 0.03;
  return s;
}

NativeChainCanvasStyle makeDark() {
  NativeChainCanvasStyle s = sharedColours();
  s.background = grey(18, 1);
  s.graph = {1, 1, 1, 1};
  s.text = {1, 1, 1, 1};
  s.grid = {byte(214), byte(214), byte(209), 0.18 * 0.78};
  s.annotationText = grey(235, 1);
  s.cutFill = CanvasColor{byte(209), byte(31), byte(31), 0.2};
  // The cut fill's colour mixed 82 : 18 with white.
  s.cutStroke = CanvasColor{0.82 * byte(209) + 0.18, 0.82 * byte(31) + 0.18, 0.82 * byte(31) + 0.18, 1};
  s.simulatorTransition = {byte(139), byte(139), byte(133), 1};
  s.minigraphHaloOpacities = {0.92, 0.62, 0.3};
  // The highlight stroke's width stays unset here, so minigraphHighlightWidth gives 0.055 where
  // the light style gives 0.03.
  return s;
}

}  // namespace

const NativeChainCanvasStyle& NativeChainCanvasStyle::light() {
  // Built on the first call, once even when threads race to it.
  static const NativeChainCanvasStyle style = makeLight();
  return style;
}

const NativeChainCanvasStyle& NativeChainCanvasStyle::dark() {
  static const NativeChainCanvasStyle style = makeDark();
  return style;
}

NativeChainCanvasStyle NativeChainCanvasStyle::builderPreview(bool dark) {
  NativeChainCanvasStyle s = dark ? NativeChainCanvasStyle::dark() : light();
  const CanvasColor ink = s.annotationTextColor();
  // Edge and node colours are unset in both styles, so they follow the graph to this ink.
  s.graph = ink;
  s.text = ink;
  return s.withTransparentBackground();
}

NativeChainCanvasStyle NativeChainCanvasStyle::withTransparentBackground() const {
  NativeChainCanvasStyle s = *this;
  // Read from this style, not the copy: left absent, both would resolve to the clear background.
  // For the dark style both become opaque grey, 18/255.
  s.nodeFill = nodeFillColor();
  s.surface = surfaceColor();
  s.background = {0, 0, 0, 0};
  return s;
}

CanvasColor NativeChainCanvasStyle::cutFillColor() const {
  if (cutFill) return *cutFill;
  // Keeps the error's colour and scales its alpha: 1 gives 0.13, 0.5 gives 0.065.
  CanvasColor c = error;
  c.alpha *= 0.13;
  return c;
}

CanvasColor NativeChainCanvasStyle::cutStrokeColor() const {
  // 22 % opaque black, 78 % error, alpha included.
  return cutStroke.value_or(error.mixed(CanvasColor{0, 0, 0, 1}, 0.22));
}
