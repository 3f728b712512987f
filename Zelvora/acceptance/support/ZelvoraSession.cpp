/*
 * Launches the program as a child process in a private home folder and collects what it prints.
 * Both constructors end in start(), which creates the folders, derives the child's environment
 * from the test's own and waits for the launch. From then on output() gathers the printed text,
 * and the two line scans read through it. A program still running when the session is destroyed is
 * killed.
 */
#include "support/ZelvoraSession.hpp"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <stdexcept>

#include "support/AccessibilityBus.hpp"
#include "support/QtMisuseWarnings.hpp"
#include "support/VirtualDesktop.hpp"

namespace zelvora::acceptance {

ZelvoraSession::ZelvoraSession(const VirtualDesktop& desktop) {
  if (!folder_.isValid()) throw std::runtime_error("no temporary folder for the program");
  start(desktop, folder_.path());
}

// Runs in the home folder of `first`, so `first` must outlive this session: the temporary folder
// is deleted with it.
ZelvoraSession::ZelvoraSession(const VirtualDesktop& desktop, const ZelvoraSession& first) { start(desktop, first.home_); }

// Kills rather than asks, so the program gets no chance to save. The wait, 5 s at most, comes
// before folder_ is destroyed and removes the home folder under it.
ZelvoraSession::~ZelvoraSession() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(5000);
}

void ZelvoraSession::start(const VirtualDesktop& desktop, const QString& home) {
  home_ = home;
  const QString bin = qEnvironmentVariable("ZELVORA_BIN");
  if (bin.isEmpty()) throw std::runtime_error("ZELVORA_BIN names no bin folder");
  QDir root(home);
  for (const char* name : {"data", "config", "cache", "runtime"}) root.mkpath(name);
  // Qt warns about a runtime folder that others can access, and that line would land in the
  // captured output.
  QFile::setPermissions(root.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  desktop.addProgramEnvironment(environment);
  environment.remove("QT_SCALE_FACTOR");
  environment.remove("ZELVORA_BIN");
  environment.insert("HOME", home);
  environment.insert("XDG_DATA_HOME", root.filePath("data"));
  environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
  environment.insert("XDG_CACHE_HOME", root.filePath("cache"));
  environment.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
  // A screen reader's desktop: the program on its session bus, exposing its accessibles.
  environment.remove("AT_SPI_BUS_ADDRESS");
  if (const AccessibilityBus* bus = desktop.accessibilityBus()) {
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus->sessionAddress());
    environment.insert("QT_ACCESSIBILITY", "1");
  }
  // A desktop program's leaks at exit are the libraries' caches; its lifetime faults are not.
  environment.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0");
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setWorkingDirectory(home);
  process_.start(QDir(bin).filePath("Zelvora"), {});
  // Tells only that the process launched; its window may not be shown yet.
  if (!process_.waitForStarted(10000)) throw std::runtime_error("Zelvora did not start from " + bin.toStdString());
}

std::filesystem::path ZelvoraSession::homeFolder() const { return std::filesystem::path(home_.toStdString()); }

std::filesystem::path ZelvoraSession::storageFolder() const { return homeFolder() / "data" / "org.zelvora.macos"; }

std::optional<QString> ZelvoraSession::storedFile(const std::string& name) const {
  QFile file(QString::fromStdString((storageFolder() / name).string()));
  // An empty file gives an empty string, not none.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(file.readAll());
}

bool ZelvoraSession::waitForExit(std::chrono::milliseconds timeout) {
  // waitForFinished() returns false for a process that has already ended, which would read as a
  // timeout.
  if (process_.state() == QProcess::NotRunning) return true;
  return process_.waitForFinished(int(timeout.count()));
}

bool ZelvoraSession::exitedNormally() const {
  // The state is checked first because QProcess also reports NormalExit while the process still
  // runs.
  return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit;
}

int ZelvoraSession::exitStatus() const { return process_.exitCode(); }

QString ZelvoraSession::output() {
  // The test's thread runs no event loop, so the process's pipe is read here: what it printed
  // while it runs would otherwise come only once it has ended.
  while (process_.state() == QProcess::Running && process_.waitForReadyRead(0)) {
  }
  // readAll() empties the process's buffer, so the text is added to printed_ and each call returns
  // everything since the start.
  printed_ += QString::fromUtf8(process_.readAll());
  return printed_;
}

QStringList ZelvoraSession::qtWarnings() {
  QStringList warnings;
  // The whole output is scanned on each call, so lines returned before come back again.
  for (const QString& line : output().split('\n'))
    if (zelvora::testing::isQtMisuseWarning(line)) warnings << line;
  return warnings;
}

QStringList ZelvoraSession::previewFailures() {
  QStringList failures;
  for (const QString& line : output().split('\n')) {
    const QString text = line.trimmed();
    if (text.startsWith("[Native ") && text.contains(" preview] ")) failures << text;
  }
  return failures;
}

}  // namespace zelvora::acceptance
