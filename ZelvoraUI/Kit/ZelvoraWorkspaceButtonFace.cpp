#include "Kit/ZelvoraWorkspaceButtonFace.hpp"

#include "Kit/ZelvoraPalette.hpp"

ZelvoraWorkspaceButtonFace ZelvoraWorkspaceButtonFace::workspace(bool primary, bool enabled, bool hovered, bool isDark) {
  const bool hover = enabled && hovered;
  ZelvoraWorkspaceButtonFace face;
  face.lift = hover ? -1 : 0;
  face.opacity = enabled ? 1 : 0.42;
  face.overlay = Qt::transparent;
  if (primary) {
    face.fill = (hover ? ZelvoraPalette::accentBright() : ZelvoraPalette::accent()).resolve(isDark);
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

ZelvoraWorkspaceButtonFace ZelvoraWorkspaceButtonFace::canvas(bool enabled, bool hovered, bool pressed, bool reducedMotion,
                                                              bool isDark) {
  const bool hover = enabled && hovered;
  ZelvoraWorkspaceButtonFace face;
  face.lift = hover && !reducedMotion ? -1 : 0;
  face.fill = ZelvoraPalette::surface().resolve(isDark);
  if (pressed) face.fill.setAlphaF(0.7f);
  face.overlay = Qt::transparent;
  face.outline = (hover ? ZelvoraPalette::accentOverBorder() : ZelvoraPalette::border()).resolve(isDark);
  face.text = ZelvoraPalette::secondaryInk().resolve(isDark);
  return face;
}
