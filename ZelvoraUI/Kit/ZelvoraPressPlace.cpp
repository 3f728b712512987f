/*
 * Maps a press from its receiver's coordinates through the shared top-level window into the
 * view's, by one route for widgets and another for the native window.
 */
#include "Kit/ZelvoraPressPlace.hpp"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace ZelvoraPressPlace {

std::optional<QPointF> inView(const QWidget& view, const QObject& receiver, const QMouseEvent& press) {
  const QWidget* window = view.window();
  if (receiver.isWidgetType()) {
    const auto& widget = static_cast<const QWidget&>(receiver);
    // mapTo needs an ancestor of the widget, so a widget of another window is turned away first.
    if (widget.window() != window) return std::nullopt;
    return view.mapFrom(window, widget.mapTo(window, press.position()));
  }
  // A top-level widget's window has the widget's own coordinates.
  if (receiver.isWindowType() && &receiver == window->windowHandle()) return view.mapFrom(window, press.position());
  return std::nullopt;
}

}  // namespace ZelvoraPressPlace
