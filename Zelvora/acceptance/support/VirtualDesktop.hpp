#pragma once
// A virtual X display of its own (Xvfb on a free display number), with or without a window manager
// (openbox), or a Wayland desktop inside it (weston, its clients on Wayland or on weston's XWayland),
// driven as a person drives a desktop: the pointer and the keys through the XTEST extension,
// windows found by their titles, the screen read back with XGetImage. One desktop a test case, so
// cases can run side by side. A screen reader's desktop also has a session bus of its own with the
// accessibility bus enabled. Everything it started stops with it.

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace zelvora::acceptance {

class AccessibilityBus;
class WestonCompositor;

class VirtualDesktop {
 public:
  // X11 with no window manager or with openbox; weston with the program on Wayland, or on weston's
  // XWayland.
  enum class WindowManager { none, openbox, weston, xwayland };
  enum class Accessibility { off, screenReader };

  VirtualDesktop(WindowManager manager, QSize size = QSize(1920, 1200), Accessibility accessibility = Accessibility::off);
  ~VirtualDesktop();
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;

  // ":<number>", for the programs started on it.
  const QString& displayName() const { return displayName_; }
  WindowManager windowManager() const { return manager_; }
  // The desktop's session bus with the accessibility bus enabled, on a screen reader's desktop.
  const AccessibilityBus* accessibilityBus() const { return accessibilityBus_.get(); }
  // Whether the program's windows are a Wayland compositor's, on Wayland or on its XWayland.
  bool isWayland() const { return compositor_ != nullptr; }
  // Where a program started on this desktop shows its windows: the display variables and Qt's
  // platform (xcb on an X server, wayland on weston).
  void addProgramEnvironment(QProcessEnvironment& environment) const;

  // A shown window whose title is `title`, found on the screen; its frame excluded.
  struct Window {
    unsigned long id = 0;
    // Where its client area lies on the screen.
    QRect geometry;
  };
  std::optional<Window> findWindow(const QString& title) const;
  std::optional<Window> waitForWindow(const QString& title, std::chrono::milliseconds timeout) const;
  // The window `window` is a transient child of (its WM_TRANSIENT_FOR), or 0.
  unsigned long transientFor(const Window& window) const;
  // Whether the keyboard goes to `window` or a window inside it.
  bool hasKeyboard(const Window& window) const;
  // Every shown top-level window's title, for failure messages.
  QStringList windowTitles() const;
  // Gives `window` a client area of `size`, as a drag of its frame's corner does (the window
  // manager carries the request out, or the server when there is none); whether it has that size
  // within the time.
  bool resizeWindow(const Window& window, QSize size);

  // The pointer and the buttons, at screen coordinates.
  void movePointer(QPoint point);
  void click(QPoint point, int button = 1);
  void drag(QPoint from, QPoint to, int steps = 12);
  // A key with modifiers, spelled "ctrl+shift+z", "Escape", "Return", "question", "alt+f".
  void key(const QString& chord);
  // Text typed a key at a time (ASCII), with the shift key where a character needs it.
  void type(const QString& text);

  // The screen, or a part of it.
  QImage screenshot(const QRect& area = QRect()) const;
  QSize screenSize() const { return screenSize_; }

  // Records from now on every window mapped at the top of the screen, however briefly: a window
  // manager's frame, or a window itself where there is none. mappedWindows() says which since.
  void watchMappedWindows();
  std::vector<unsigned long> mappedWindows();

  // Calls `condition` every 50 ms until it holds or the time is up; whether it held.
  static bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
  // Lets the program under test take its turn (the desktop's round trip, then `duration`).
  void settle(std::chrono::milliseconds duration = std::chrono::milliseconds(300)) const;

 private:
  void startServer(QSize size);
  void startWindowManager();
  void startCompositor(QSize size);
  // The X server the program's windows are on: the desktop's own, or weston's XWayland; none for
  // Wayland clients.
  _XDisplay* clientDisplay() const { return manager_ == WindowManager::weston ? nullptr : clients_ != nullptr ? clients_ : display_; }
  std::optional<Window> findWaylandWindow(const QString& title) const;
  void sync() const;

  WindowManager manager_;
  QTemporaryDir folder_;
  QProcess server_;
  QProcess windowManager_;
  QString displayName_;
  _XDisplay* display_ = nullptr;
  std::vector<unsigned long> mapped_;
  std::unique_ptr<AccessibilityBus> accessibilityBus_;
  std::unique_ptr<WestonCompositor> compositor_;
  _XDisplay* clients_ = nullptr;
  // The screen a person sees: the X screen, less the strip below a compositor's output.
  QSize screenSize_;
  static constexpr int compositorReentryStrip = 2;
  bool buttonHeld_ = false;
  // The Wayland windows shown when the watch began.
  std::vector<unsigned long> watchedBefore_;
};

}  // namespace zelvora::acceptance
