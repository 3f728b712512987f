#pragma once
// How far a window lies on the screen from where Qt believes it to be. An X window manager that
// moves a window's frame without telling the window (weston's, for XWayland) leaves Qt's idea of
// the window's place, and of everything it places through the screen, off by that much; the X
// server knows the true place. Zero on other platforms and where the two agree.

#include <QPoint>

class QWidget;

namespace ZelvoraWindowPlace {

// The window's place as the X server has it, less its place as Qt has it, in points.
QPoint misplacement(const QWidget& window);

}  // namespace ZelvoraWindowPlace
