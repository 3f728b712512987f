/*
 * Turns a button's state into a plain set of colours, an opacity and a lift, with no widget
 * involved. The three looks are pure functions of their flags, and blend() gives the look between
 * any two of them, so a caller can ask for the resting and hovered looks and mix them by its own
 * hover amount.
 */
#include "Kit/ZelvoraWorkspaceButtonFace.hpp"

#include "Kit/ZelvoraPalette.hpp"

ZelvoraWorkspaceButtonFace ZelvoraWorkspaceButtonFace::workspace(bool primary, bool enabled, bool hovered, bool isDark) {
  // Hover counts only while enabled, so a disabled button gets the same face for both ends of the
  // blend and nothing moves as the pointer passes.
  const bool hover = enabled && hovered;
  ZelvoraWorkspaceButtonFace face;
  face.lift = hover ? -1 : 0;
  face.opacity = enabled ? 1 : 0.42;
  face.overlay = Qt::transparent;
  face.shadow = Qt::transparent;
  if (primary) {
    face.fill = (hover ? ZelvoraPalette::accentBright() : ZelvoraPalette::accent()).resolve(isDark);
    // The outline takes the fill's colour, so a primary button shows no separate border, hovered
    // or not.
    face.outline = face.fill;
    face.text = Qt::white;
  } else {
    face.fill = ZelvoraPalette::surface().resolve(isDark);
    if (hover) face.overlay = ZelvoraPalette::wash().resolve(isDark);
    face.outline = (hover ? ZelvoraPalette::strongBorder() : ZelvoraPalette::border()).resolve(isDark);
    face.text = ZelvoraPalette::ink().resolve(isDark);
  }
  return face;
}

ZelvoraWorkspaceButtonFace ZelvoraWorkspaceButtonFace::simulator(bool primary, bool enabled, bool hovered, bool isDark,
                                                                 double disabledOpacity) {
  auto face = workspace(primary, enabled, hovered, isDark);
  // Replaces the opacity that workspace() chose and leaves the colours and lift as they are.
  face.opacity = enabled ? 1 : disabledOpacity;
  return face;
}

ZelvoraWorkspaceButtonFace ZelvoraWorkspaceButtonFace::canvas(bool enabled, bool hovered, bool pressed, bool reducedMotion,
                                                              bool isDark) {
  const bool hover = enabled && hovered;
  ZelvoraWorkspaceButtonFace face;
  // Reduced motion drops the movement alone; the hovered outline and shadow still appear.
  face.lift = hover && !reducedMotion ? -1 : 0;
  face.fill = ZelvoraPalette::surface().resolve(isDark);
  // Sets the alpha outright instead of scaling it, so a pressed fill is at 0.7 whatever alpha the
  // palette colour had.
  if (pressed) face.fill.setAlphaF(0.7f);
  face.overlay = Qt::transparent;
  face.outline = (hover ? ZelvoraPalette::accentOverBorder() : ZelvoraPalette::border()).resolve(isDark);
  face.text = ZelvoraPalette::secondaryInk().resolve(isDark);
  face.shadow = canvasShadow(hover);
  return face;
}

namespace {

// Each channel is weighted by its own colour's alpha, then divided by the mixed alpha. From clear
// black to red 1 at alpha 0.5, halfway: alpha is 0.25 and red is (0.5 * 0.5) / 0.25 = 1, still
// full red, where a plain mix would give a dull 0.5.
QColor mix(const QColor& from, const QColor& to, double amount) {
  const double alpha = from.alphaF() + (to.alphaF() - from.alphaF()) * amount;
  // Two clear colours mix to alpha 0, which the division below could not take.
  if (alpha <= 0) return Qt::transparent;
  auto channel = [&](double a, double b) {
    return (a * from.alphaF() + (b * to.alphaF() - a * from.alphaF()) * amount) / alpha;
  };
  return QColor::fromRgbF(float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
                          float(channel(from.blueF(), to.blueF())), float(alpha));
}

}  // namespace

ZelvoraWorkspaceButtonFace ZelvoraWorkspaceButtonFace::blend(const ZelvoraWorkspaceButtonFace& from,
                                                             const ZelvoraWorkspaceButtonFace& to, double amount) {
  // At or beyond either end the given face comes back exactly, with no rounding through mix(), and
  // an amount outside 0 to 1 cannot overshoot.
  if (amount <= 0) return from;
  if (amount >= 1) return to;
  ZelvoraWorkspaceButtonFace face;
  face.fill = mix(from.fill, to.fill, amount);
  face.overlay = mix(from.overlay, to.overlay, amount);
  face.outline = mix(from.outline, to.outline, amount);
  face.text = mix(from.text, to.text, amount);
  face.shadow = mix(from.shadow, to.shadow, amount);
  face.opacity = from.opacity + (to.opacity - from.opacity) * amount;
  face.lift = from.lift + (to.lift - from.lift) * amount;
  return face;
}
