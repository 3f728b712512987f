#pragma once
// A Wayland desktop inside a virtual X display: weston with its x11 backend draws its one output
// into a window that fills the X screen, takes the pointer and the keys that reach that window
// (XTEST's, as a person's on X11) and hands them to its clients through a real seat, as a Wayland
// desktop does. With XWayland, X programs run on weston's own X server, as they do on a Wayland
// desktop. Its windows are read from weston's scene graph (weston's debug protocol), top first.
// Everything it started stops with it.

#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace zelvora::acceptance {

class WestonCompositor {
 public:
  // Starts weston on the X display `xDisplay` with an output of `size`, its files in `folder`.
  WestonCompositor(const QString& xDisplay, QSize size, bool xwayland, const QString& folder);
  ~WestonCompositor();
  WestonCompositor(const WestonCompositor&) = delete;
  WestonCompositor& operator=(const WestonCompositor&) = delete;

  // The compositor's socket, an absolute path for WAYLAND_DISPLAY.
  const QString& socketPath() const { return socketPath_; }
  // weston's X server (":<number>"); empty without XWayland.
  const QString& xwaylandDisplay() const { return xwaylandDisplay_; }

  // A shown top-level window of a Wayland client: its title and the surface that weston places,
  // in output (screen) points, with whatever the client draws around its content.
  struct Toplevel {
    unsigned long id = 0;
    QString title;
    QRect surface;
  };
  // Every shown top-level window of a Wayland client, the topmost first; none with XWayland.
  std::vector<Toplevel> toplevels() const;

 private:
  QString sceneGraph() const;

  QString folder_;
  QString runtime_;
  QString socketPath_;
  QString xwaylandDisplay_;
  QProcess weston_;
};

}  // namespace zelvora::acceptance
