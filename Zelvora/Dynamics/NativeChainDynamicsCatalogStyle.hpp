#pragma once
// The canvas style of the dynamics catalogue: the card illustrations, the card and panel
// backgrounds and the morph overlay's card plate. The light or dark canvas style with the graph,
// its texts and target rings in plain ink and the dynamics colours of the splitting sets. Pure.

#include <QColor>

#include "ChainDrawing/NativeChainCanvasStyle.hpp"

namespace NativeChainDynamicsCatalogStyle {

NativeChainCanvasStyle make(bool dark);
// A canvas colour as the sRGB display colour of the same components.
QColor displayColor(const CanvasColor& color);

}  // namespace NativeChainDynamicsCatalogStyle
