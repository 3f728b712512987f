#include "support/VirtualDesktop.hpp"

#include "support/AccessibilityBus.hpp"

#include <QDeadlineTimer>
#include <QMargins>
#include <QFile>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "support/WestonCompositor.hpp"

namespace zelvora::acceptance {

namespace {

using namespace std::chrono_literals;

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

// The display number Xvfb writes on the descriptor it is given once it accepts clients.
QString readDisplayNumber(int fd, std::chrono::milliseconds timeout) {
  std::string text;
  QDeadlineTimer deadline(timeout);
  while (!deadline.hasExpired()) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, int(deadline.remainingTime())) <= 0) continue;
    char buffer[32];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) break;
    text.append(buffer, std::size_t(count));
    if (text.find('\n') != std::string::npos) break;
  }
  const QString number = QString::fromStdString(text).trimmed();
  return number;
}

QString windowTitle(Display* display, ::Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  QString title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && type == utf8) {
    title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
  }
  if (data != nullptr) XFree(data);
  if (!title.isEmpty()) return title;
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name != nullptr) {
    title = QString::fromLatin1(name);
    XFree(name);
  }
  return title;
}

// A window can go while it is looked at (a frame the window manager takes down, a program's
// passing popup): the call that names it then fails, and its status says so. Any other error is
// the default handler's, which ends the test program.
XErrorHandler defaultErrorHandler = nullptr;
int ignoreVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return defaultErrorHandler != nullptr ? defaultErrorHandler(display, error) : 0;
}

bool isViewable(Display* display, ::Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The windows below `window` with a title, depth first: clients under their window manager's
// frames too.
void collectTitled(Display* display, ::Window window, std::vector<std::pair<::Window, QString>>& found) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned int index = 0; index < count; ++index) {
    const ::Window child = children[index];
    if (!isViewable(display, child)) continue;
    const QString title = windowTitle(display, child);
    if (!title.isEmpty()) found.emplace_back(child, title);
    collectTitled(display, child, found);
  }
  if (children != nullptr) XFree(children);
}

}  // namespace

VirtualDesktop::VirtualDesktop(WindowManager manager, QSize size, Accessibility accessibility) : manager_(manager) {
  if (!folder_.isValid()) fail("no temporary folder for the desktop");
  screenSize_ = size;
  // weston's x11 backend follows the X pointer by its steps, and loses track of where it is once a
  // client on its XWayland starts; it takes the place again each time the pointer comes into its
  // window. A strip of the X screen below weston's output is where the pointer leaves it.
  const bool compositor = manager_ == WindowManager::weston || manager_ == WindowManager::xwayland;
  startServer(compositor ? size + QSize(0, compositorReentryStrip) : size);
  if (manager_ == WindowManager::openbox) startWindowManager();
  if (manager_ == WindowManager::weston || manager_ == WindowManager::xwayland) startCompositor(size);
  if (accessibility == Accessibility::screenReader) accessibilityBus_ = std::make_unique<AccessibilityBus>(displayName_);
}

VirtualDesktop::~VirtualDesktop() {
  accessibilityBus_.reset();
  if (clients_ != nullptr) XCloseDisplay(clients_);
  // The compositor draws on the X server: it goes first.
  compositor_.reset();
  if (display_ != nullptr) XCloseDisplay(display_);
  for (QProcess* process : {&windowManager_, &server_}) {
    if (process->state() == QProcess::NotRunning) continue;
    process->terminate();
    if (!process->waitForFinished(3000)) {
      process->kill();
      process->waitForFinished(3000);
    }
  }
}

void VirtualDesktop::startServer(QSize size) {
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC) != 0) fail("no pipe for Xvfb");
  const int writeEnd = pipe[1];
  server_.setProgram("Xvfb");
  server_.setArguments({"-displayfd", "3", "-screen", "0", QString("%1x%2x24").arg(size.width()).arg(size.height()), "-nolisten",
                        "tcp", "-noreset"});
  server_.setStandardOutputFile(folder_.filePath("xvfb.log"));
  server_.setStandardErrorFile(folder_.filePath("xvfb.log"), QIODevice::Append);
  // The write end becomes the server's descriptor 3, the one -displayfd names.
  server_.setChildProcessModifier([writeEnd] { dup2(writeEnd, 3); });
  server_.start();
  const bool started = server_.waitForStarted(5000);
  close(writeEnd);
  if (!started) {
    close(pipe[0]);
    fail("Xvfb did not start (install the Debian package xvfb)");
  }
  const QString number = readDisplayNumber(pipe[0], 10s);
  close(pipe[0]);
  if (number.isEmpty()) fail("Xvfb did not report its display");
  displayName_ = ":" + number;
  display_ = XOpenDisplay(displayName_.toLatin1().constData());
  if (display_ == nullptr) fail("cannot open the virtual display " + displayName_);
  if (XErrorHandler previous = XSetErrorHandler(&ignoreVanishedWindows); previous != &ignoreVanishedWindows) defaultErrorHandler = previous;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) fail("the virtual display has no XTEST extension");
}

void VirtualDesktop::startWindowManager() {
  // A window mapped while openbox is still starting up can be left out: openbox never frames it
  // and it stays unmapped. Naming itself on the root window comes before that part of its start,
  // so it does not tell. A probe window mapped before openbox starts is taken in by openbox's first
  // look at the screen; once it is framed, openbox frames each window mapped after it.
  const ::Window root = DefaultRootWindow(display_);
  const ::Window probe = XCreateSimpleWindow(display_, root, 0, 0, 40, 20, 0, 0, 0);
  XStoreName(display_, probe, "window manager probe");
  XMapWindow(display_, probe);
  sync();

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", displayName_);
  environment.insert("HOME", folder_.path());
  environment.insert("XDG_CONFIG_HOME", folder_.filePath("config"));
  environment.insert("XDG_CACHE_HOME", folder_.filePath("cache"));
  windowManager_.setProcessEnvironment(environment);
  windowManager_.setProgram("openbox");
  windowManager_.setArguments({"--sm-disable"});
  windowManager_.setStandardOutputFile(folder_.filePath("openbox.log"));
  windowManager_.setStandardErrorFile(folder_.filePath("openbox.log"), QIODevice::Append);
  windowManager_.start();
  if (!windowManager_.waitForStarted(5000)) fail("openbox did not start (install the Debian package openbox)");
  // Framed once openbox gives it the state of a shown window (WM_STATE NormalState).
  const Atom state = XInternAtom(display_, "WM_STATE", False);
  const bool framed = waitUntil(
      [&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool normal = XGetWindowProperty(display_, probe, state, 0, 2, False, state, &type, &format, &count, &after, &data) ==
                                Success &&
                            data != nullptr && format == 32 && count >= 1 && reinterpret_cast<const long*>(data)[0] == NormalState;
        if (data != nullptr) XFree(data);
        return normal;
      },
      30s);
  XDestroyWindow(display_, probe);
  sync();
  if (!framed) {
    QFile log(folder_.filePath("openbox.log"));
    const QString printed = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    fail(QString("openbox did not frame a window in 30 s (%1); its output:\n%2")
             .arg(windowManager_.state() == QProcess::NotRunning ? "it ended" : "it runs", printed));
  }
}

void VirtualDesktop::startCompositor(QSize size) {
  compositor_ = std::make_unique<WestonCompositor>(displayName_, size, manager_ == WindowManager::xwayland, folder_.path());
  if (manager_ != WindowManager::xwayland) return;
  // weston starts its X server for the first client that connects.
  const QByteArray name = compositor_->xwaylandDisplay().toLatin1();
  QDeadlineTimer deadline(30s);
  while ((clients_ = XOpenDisplay(name.constData())) == nullptr) {
    if (deadline.hasExpired()) fail("weston's X server " + compositor_->xwaylandDisplay() + " took no client in 30 s");
    QThread::msleep(100);
  }
}

void VirtualDesktop::addProgramEnvironment(QProcessEnvironment& environment) const {
  switch (manager_) {
    case WindowManager::none:
    case WindowManager::openbox:
      environment.insert("DISPLAY", displayName_);
      environment.insert("QT_QPA_PLATFORM", "xcb");
      environment.remove("WAYLAND_DISPLAY");
      break;
    case WindowManager::weston:
      // No X server for the program: nothing of it can go by X.
      environment.remove("DISPLAY");
      environment.insert("WAYLAND_DISPLAY", compositor_->socketPath());
      environment.insert("QT_QPA_PLATFORM", "wayland");
      break;
    case WindowManager::xwayland:
      // A Wayland desktop offers both; the program takes X.
      environment.insert("DISPLAY", compositor_->xwaylandDisplay());
      environment.insert("WAYLAND_DISPLAY", compositor_->socketPath());
      environment.insert("QT_QPA_PLATFORM", "xcb");
      break;
  }
}

std::optional<VirtualDesktop::Window> VirtualDesktop::findWaylandWindow(const QString& title) const {
  // Qt draws its own title bar and border around the client area on a compositor that leaves them
  // to the client (weston does).
  constexpr QMargins qtDecoration(3, 30, 3, 3);
  for (const WestonCompositor::Toplevel& toplevel : compositor_->toplevels())
    if (toplevel.title == title) return Window{toplevel.id, toplevel.surface.marginsRemoved(qtDecoration)};
  return std::nullopt;
}

std::optional<VirtualDesktop::Window> VirtualDesktop::findWindow(const QString& title) const {
  Display* clients = clientDisplay();
  if (clients == nullptr) return findWaylandWindow(title);
  std::vector<std::pair<::Window, QString>> found;
  collectTitled(clients, DefaultRootWindow(clients), found);
  for (const auto& [window, name] : found) {
    if (name != title) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(clients, window, &attributes)) continue;
    // The server's own account of where the window is. weston places XWayland's windows at their
    // places on the output.
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(clients, window, DefaultRootWindow(clients), 0, 0, &x, &y, &child);
    return Window{window, QRect(x, y, attributes.width, attributes.height)};
  }
  return std::nullopt;
}

std::optional<VirtualDesktop::Window> VirtualDesktop::waitForWindow(const QString& title, std::chrono::milliseconds timeout) const {
  std::optional<Window> window;
  waitUntil([&] { return (window = findWindow(title)).has_value(); }, timeout);
  return window;
}

unsigned long VirtualDesktop::transientFor(const Window& window) const {
  ::Window parent = 0;
  return XGetTransientForHint(display_, window.id, &parent) ? parent : 0;
}

bool VirtualDesktop::hasKeyboard(const Window& window) const {
  Display* clients = clientDisplay();
  if (clients == nullptr) {
    // weston's shell raises the window it gives the keyboard to (a new window, a clicked one).
    const std::vector<WestonCompositor::Toplevel> shown = compositor_->toplevels();
    return !shown.empty() && shown.front().id == window.id;
  }
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(clients, &focus, &revert);
  const ::Window root = DefaultRootWindow(clients);
  while (focus != 0 && focus != PointerRoot && focus != root) {
    if (focus == window.id) return true;
    ::Window parent = 0, rootReturn = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(clients, focus, &rootReturn, &parent, &children, &count)) return false;
    if (children != nullptr) XFree(children);
    focus = parent;
  }
  return false;
}

QStringList VirtualDesktop::windowTitles() const {
  QStringList titles;
  Display* clients = clientDisplay();
  if (clients == nullptr) {
    for (const WestonCompositor::Toplevel& toplevel : compositor_->toplevels()) titles << toplevel.title;
    return titles;
  }
  std::vector<std::pair<::Window, QString>> found;
  collectTitled(clients, DefaultRootWindow(clients), found);
  for (const auto& entry : found) titles << entry.second;
  return titles;
}

void VirtualDesktop::watchMappedWindows() {
  mapped_.clear();
  Display* clients = clientDisplay();
  if (clients == nullptr) {
    watchedBefore_.clear();
    for (const WestonCompositor::Toplevel& toplevel : compositor_->toplevels()) watchedBefore_.push_back(toplevel.id);
    return;
  }
  XSelectInput(clients, DefaultRootWindow(clients), SubstructureNotifyMask);
  sync();
  // What came before the watch began is not recorded.
  XEvent event;
  while (XCheckWindowEvent(clients, DefaultRootWindow(clients), SubstructureNotifyMask, &event)) {
  }
}

std::vector<unsigned long> VirtualDesktop::mappedWindows() {
  Display* clients = clientDisplay();
  if (clients == nullptr) {
    // The compositor is asked now: a window shown and gone between two asks is not seen.
    for (const WestonCompositor::Toplevel& toplevel : compositor_->toplevels()) {
      const auto known = [&](const std::vector<unsigned long>& ids) { return std::find(ids.begin(), ids.end(), toplevel.id) != ids.end(); };
      if (!known(watchedBefore_) && !known(mapped_)) mapped_.push_back(toplevel.id);
    }
    return mapped_;
  }
  sync();
  XEvent event;
  while (XCheckWindowEvent(clients, DefaultRootWindow(clients), SubstructureNotifyMask, &event))
    if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(clients)) mapped_.push_back(event.xmap.window);
  return mapped_;
}

bool VirtualDesktop::resizeWindow(const Window& window, QSize size) {
  Display* clients = clientDisplay();
  if (clients == nullptr) fail("a Wayland window is resized by its own client only");
  XResizeWindow(clients, window.id, unsigned(size.width()), unsigned(size.height()));
  sync();
  return waitUntil(
      [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(clients, window.id, &attributes) && QSize(attributes.width, attributes.height) == size;
      },
      10s);
}

void VirtualDesktop::movePointer(QPoint point) {
  if (isWayland() && !buttonHeld_)
    XTestFakeMotionEvent(display_, DefaultScreen(display_), point.x(), screenSize_.height() + compositorReentryStrip / 2, CurrentTime);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), point.x(), point.y(), CurrentTime);
  sync();
}

void VirtualDesktop::click(QPoint point, int button) {
  movePointer(point);
  QThread::msleep(40);
  XTestFakeButtonEvent(display_, unsigned(button), True, CurrentTime);
  sync();
  QThread::msleep(40);
  XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
  sync();
}

void VirtualDesktop::drag(QPoint from, QPoint to, int steps) {
  movePointer(from);
  QThread::msleep(40);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  buttonHeld_ = true;
  sync();
  for (int step = 1; step <= steps; ++step) {
    QThread::msleep(16);
    movePointer(from + (to - from) * step / steps);
  }
  QThread::msleep(40);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  buttonHeld_ = false;
  sync();
}

void VirtualDesktop::key(const QString& chord) {
  const QStringList parts = chord.split('+');
  std::vector<KeyCode> held;
  for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
    const QString modifier = parts[index].toLower();
    const char* name = modifier == "ctrl" ? "Control_L" : modifier == "shift" ? "Shift_L" : modifier == "alt" ? "Alt_L" : "Super_L";
    held.push_back(XKeysymToKeycode(display_, XStringToKeysym(name)));
  }
  const KeySym symbol = XStringToKeysym(parts.last().toLatin1().constData());
  if (symbol == NoSymbol) fail("no key named " + parts.last());
  const KeyCode code = XKeysymToKeycode(display_, symbol);
  if (code == 0) fail("the desktop's keyboard has no key for " + parts.last());
  // A symbol on the shifted level of its key needs the shift key as well (question, A).
  if (XkbKeycodeToKeysym(display_, code, 0, 0) != symbol && XkbKeycodeToKeysym(display_, code, 0, 1) == symbol)
    held.push_back(XKeysymToKeycode(display_, XStringToKeysym("Shift_L")));
  for (KeyCode modifier : held) XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  sync();
  QThread::msleep(20);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) XTestFakeKeyEvent(display_, *modifier, False, CurrentTime);
  sync();
  QThread::msleep(30);
}

void VirtualDesktop::type(const QString& text) {
  for (const QChar character : text) {
    if (character == ' ') {
      key("space");
    } else if (character == '\n') {
      key("Return");
    } else {
      // The Latin-1 characters' key symbols are their codes.
      char name[16];
      const KeySym symbol = KeySym(character.unicode());
      const char* spelled = XKeysymToString(symbol);
      std::snprintf(name, sizeof name, "%s", spelled != nullptr ? spelled : "");
      key(QString::fromLatin1(name));
    }
  }
}

QImage VirtualDesktop::screenshot(const QRect& area) const {
  sync();
  const QRect whole(QPoint(0, 0), screenSize_);
  const QRect shot = area.isNull() ? whole : area.intersected(whole);
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), shot.x(), shot.y(), unsigned(shot.width()), unsigned(shot.height()),
                            AllPlanes, ZPixmap);
  if (image == nullptr) fail("the screen could not be read");
  QImage copy(shot.size(), QImage::Format_RGB32);
  const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                      image->blue_mask == 0xff && image->byte_order == LSBFirst;
  for (int y = 0; y < shot.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
    if (direct) {
      // The server's 24-bit pixels in 32-bit words are the image's own layout.
      const auto* source = reinterpret_cast<const quint32*>(image->data + std::ptrdiff_t(y) * image->bytes_per_line);
      for (int x = 0; x < shot.width(); ++x) line[x] = source[x] | 0xff000000u;
      continue;
    }
    for (int x = 0; x < shot.width(); ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      line[x] = qRgb(int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff));
    }
  }
  XDestroyImage(image);
  return copy;
}

bool VirtualDesktop::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  QDeadlineTimer deadline(timeout);
  while (true) {
    if (condition()) return true;
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
}

void VirtualDesktop::settle(std::chrono::milliseconds duration) const {
  sync();
  QThread::msleep(unsigned(duration.count()));
}

void VirtualDesktop::sync() const {
  XSync(display_, False);
  if (clients_ != nullptr) XSync(clients_, False);
}

}  // namespace zelvora::acceptance
