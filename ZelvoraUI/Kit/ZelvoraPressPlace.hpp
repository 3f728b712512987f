#pragma once
// Where a mouse press lies in a view, from the press's position in the widget or window it was
// delivered to, mapped within their one window. Never through the screen: an X window manager or
// XWayland can leave Qt believing a window is somewhere it is not (weston's XWayland: at the
// screen's corner), which put every press inside a panel outside it.

#include <QPointF>

#include <optional>

class QMouseEvent;
class QObject;
class QWidget;

namespace ZelvoraPressPlace {

// `press`, as `receiver` (a widget, or a window of the application) got it, in `view`'s
// coordinates; none when `receiver` is not in `view`'s window.
std::optional<QPointF> inView(const QWidget& view, const QObject& receiver, const QMouseEvent& press);

}  // namespace ZelvoraPressPlace
