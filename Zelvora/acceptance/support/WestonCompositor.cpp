#include "support/WestonCompositor.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <stdexcept>

namespace zelvora::acceptance {

namespace {

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// The desktop a new user meets, less what would come between the case and its program: no panel
// (its clock changes the screen each minute), no on-screen keyboard, no screen lock or blanking
// while a long case runs.
constexpr const char* configuration =
    "[core]\n"
    "idle-time=0\n"
    "[shell]\n"
    "panel-position=none\n"
    "locking=false\n"
    "background-color=0xff2e3440\n"
    "[input-method]\n"
    "path=\n";

}  // namespace

WestonCompositor::WestonCompositor(const QString& xDisplay, QSize size, bool xwayland, const QString& folder)
    : folder_(folder), runtime_(QDir(folder).filePath("weston-runtime")) {
  QDir().mkpath(runtime_);
  QFile::setPermissions(runtime_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString config = QDir(folder).filePath("weston.ini");
  QFile ini(config);
  if (!ini.open(QIODevice::WriteOnly) || ini.write(configuration) < 0) fail("cannot write " + config);
  ini.close();
  const QString socket = "wayland-acceptance";
  socketPath_ = QDir(runtime_).filePath(socket);
  const QString log = QDir(folder).filePath("weston.log");

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", xDisplay);
  environment.insert("XDG_RUNTIME_DIR", runtime_);
  environment.insert("HOME", folder);
  environment.insert("XDG_CONFIG_HOME", QDir(folder).filePath("config"));
  environment.remove("WAYLAND_DISPLAY");
  weston_.setProcessEnvironment(environment);
  weston_.setProgram("weston");
  // Pixman draws the output on the processor: there is no GPU here, and it is lighter than
  // emulating one.
  QStringList arguments{"--backend=x11-backend.so",
                        QString("--width=%1").arg(size.width()),
                        QString("--height=%1").arg(size.height()),
                        "--use-pixman",
                        "--socket=" + socket,
                        "--config=" + config,
                        "--log=" + log};
  // The debug protocol tells where the Wayland clients' windows are. With it on, weston 10 hands
  // XWayland's windows no pointer input; they are found on weston's X server instead.
  arguments << (xwayland ? "--xwayland" : "--debug");
  weston_.setArguments(arguments);
  weston_.setStandardOutputFile(QDir(folder).filePath("weston.out"));
  weston_.setStandardErrorFile(QDir(folder).filePath("weston.out"), QIODevice::Append);
  weston_.start();
  if (!weston_.waitForStarted(5000)) fail("weston did not start (install the Debian package weston)");

  // Up once its shell has put the background on the output, which comes after the seat and the
  // output window exist; or, with XWayland, once its X server listens, after the same.
  static const QRegularExpression listening("xserver listening on display (:\\d+)");
  QDeadlineTimer deadline(std::chrono::seconds(30));
  while (true) {
    if (xwayland) {
      const QRegularExpressionMatch found = listening.match(readAll(log));
      if (found.hasMatch()) {
        xwaylandDisplay_ = found.captured(1);
        return;
      }
    } else if (sceneGraph().contains("background for output")) {
      return;
    }
    if (weston_.state() == QProcess::NotRunning) fail("weston ended at its start; its log:\n" + readAll(log));
    if (deadline.hasExpired())
      fail("weston showed no desktop in 30 s (install the Debian packages weston and xwayland); its log:\n" + readAll(log));
    QThread::msleep(50);
  }
}

WestonCompositor::~WestonCompositor() {
  if (weston_.state() == QProcess::NotRunning) return;
  weston_.terminate();
  if (!weston_.waitForFinished(3000)) {
    weston_.kill();
    weston_.waitForFinished(3000);
  }
}

QString WestonCompositor::sceneGraph() const {
  QProcess query;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("WAYLAND_DISPLAY", socketPath_);
  environment.insert("XDG_RUNTIME_DIR", runtime_);
  query.setProcessEnvironment(environment);
  query.setProcessChannelMode(QProcess::SeparateChannels);
  query.start("weston-debug", {"scene-graph"});
  if (!query.waitForFinished(5000)) {
    query.kill();
    query.waitForFinished(1000);
    return {};
  }
  return QString::fromUtf8(query.readAllStandardOutput());
}

std::vector<WestonCompositor::Toplevel> WestonCompositor::toplevels() const {
  // A view's first line names its role, client, surface and label, the next its place:
  //   View 0 (role xdg_toplevel, PID 6537, surface ID 15, top-level window 'Flower' of org.x, 0x55d0):
  //       position: (783, 886) -> (983, 1086)
  static const QRegularExpression view("^\\s*View \\d+ \\(role [^,]*, PID (\\d+), surface ID (\\d+), top-level window '(.*)'");
  static const QRegularExpression position("^\\s*position: \\(([-\\d.]+), ([-\\d.]+)\\) -> \\(([-\\d.]+), ([-\\d.]+)\\)");
  std::vector<Toplevel> found;
  bool expectingPosition = false;
  for (const QString& line : sceneGraph().split('\n')) {
    if (const QRegularExpressionMatch match = view.match(line); match.hasMatch()) {
      // The title runs to the line's last quote: the app id after it is unquoted.
      found.push_back({(match.captured(1).toULong() << 32) | match.captured(2).toULong(), match.captured(3), {}});
      expectingPosition = true;
      continue;
    }
    if (!expectingPosition) continue;
    if (const QRegularExpressionMatch match = position.match(line); match.hasMatch()) {
      const QPoint topLeft(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()));
      const QPoint end(qRound(match.captured(3).toDouble()), qRound(match.captured(4).toDouble()));
      found.back().surface = QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
      expectingPosition = false;
    }
  }
  return found;
}

}  // namespace zelvora::acceptance
