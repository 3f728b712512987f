/*
 * Asks the X server where the window's origin lies on the root window, turns the answer into
 * points and subtracts Qt's own global position. Without X11, a visible native window or a reply,
 * the result is a null point.
 */
#include "Kit/ZelvoraWindowPlace.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace ZelvoraWindowPlace {

QPoint misplacement(const QWidget& window) {
  const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || !window.isVisible() || window.windowHandle() == nullptr) return {};
  xcb_connection_t* connection = x11->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_translate_coordinates_cookie_t cookie =
      xcb_translate_coordinates(connection, xcb_window_t(window.windowHandle()->winId()), root, 0, 0);
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(connection, cookie, nullptr);
  if (reply == nullptr) return {};
  // The server counts device pixels; Qt's places are in points, a screen's corner the same in
  // both.
  const QPointF truePixels(reply->dst_x, reply->dst_y);
  // The reply is the caller's to free, so its coordinates are copied out first.
  std::free(reply);
  const QWindow& handle = *window.windowHandle();
  const QPointF corner = handle.screen() != nullptr ? QPointF(handle.screen()->geometry().topLeft()) : QPointF();
  // With a screen corner at (1920, 0) and a ratio of 2, server pixels (2120, 100) become (2020,
  // 50).
  const QPointF truePlace = corner + (truePixels - corner) / handle.devicePixelRatio();
  return truePlace.toPoint() - window.mapToGlobal(QPoint(0, 0));
}

}  // namespace ZelvoraWindowPlace
