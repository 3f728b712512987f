#pragma once

#include <QColor>
#include <QPalette>

namespace zelvora {

// The simulator stage's own dark colours, the same in both appearances.
namespace ZelvoraSimulationMenuPalette {

// Background of menus and pop-overs.
inline QColor surface() { return QColor(27, 27, 25); }
// Fill of the stage's input fields.
inline QColor field() { return QColor(45, 45, 45); }
// The 1-point outline of menus and fields.
inline QColor border() { return QColor(79, 79, 74); }
// Secondary labels on the stage.
inline QColor secondaryText() { return QColor(214, 214, 209); }

// `palette` in the stage's dark colour scheme, whatever the window's: the surface behind white
// ink, so that what reads the appearance from its palette draws its dark look. Only these roles
// are set: the others a widget given it still takes from its parent.
inline QPalette darkScheme(QPalette palette) {
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase, QPalette::ToolTipBase})
    palette.setColor(role, surface());
  palette.setColor(QPalette::Base, field());
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText,
                                         QPalette::ToolTipText, QPalette::HighlightedText})
    palette.setColor(role, Qt::white);
  palette.setColor(QPalette::Highlight, field());
  palette.setColor(QPalette::PlaceholderText, secondaryText());
  palette.setColor(QPalette::Light, border());
  return palette;
}

} // namespace ZelvoraSimulationMenuPalette

} // namespace zelvora
