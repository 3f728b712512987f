#pragma once
// The size a workspace window opens at, and a canvas's viewport as a window of that size shows it.
// A window always opens at that size, also where the last one was made larger: the drafts keep the
// viewport as that window shows it, with its centre and its scale, so that the chain comes back as
// large as it was drawn (the wider viewport of a wide window, fitted into the default one, drew it
// a quarter of its size). Main thread only.

#include <QWidget>

#include "Chain/ChainPoint.hpp"

namespace WorkspaceWindowSize {

inline constexpr int defaultWidth = 1200;
inline constexpr int defaultHeight = 800;

// `bounds`, shown by `canvas` (a canvas view, or a view holding one) in its window as it is now,
// as the canvas of a window of the default size shows them: the same centre and scale. The bounds
// themselves where the canvas or its window has no size.
ChainBounds atDefaultSize(const ChainBounds& bounds, const QWidget& canvas);

}  // namespace WorkspaceWindowSize
