#pragma once

#include <QColor>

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

} // namespace ZelvoraSimulationMenuPalette

} // namespace zelvora
