#pragma once
// A virtual X display of its own (Xvfb on a free display number), with or without a window manager
// (openbox), driven as a person drives a desktop: the pointer and the keys through the XTEST
// extension, windows found by their titles, the screen read back with XGetImage. One desktop a test
// case, so cases can run side by side. Everything it started stops with it.

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace zelvora::acceptance {

class VirtualDesktop {
 public:
  enum class WindowManager { none, openbox };

  VirtualDesktop(WindowManager manager, QSize size = QSize(1920, 1200));
  ~VirtualDesktop();
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;

  // ":<number>", for the programs started on it.
  const QString& displayName() const { return displayName_; }
  WindowManager windowManager() const { return manager_; }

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
  void sync() const;

  WindowManager manager_;
  QTemporaryDir folder_;
  QProcess server_;
  QProcess windowManager_;
  QString displayName_;
  _XDisplay* display_ = nullptr;
  std::vector<unsigned long> mapped_;
};

}  // namespace zelvora::acceptance
