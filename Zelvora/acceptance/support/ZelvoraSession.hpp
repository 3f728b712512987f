#pragma once
// The real Zelvora program on a virtual desktop, as a new user starts it: fresh XDG folders (so no
// drafts, libraries or user defaults from anyone), the engines beside it in the build's bin
// folder, its output kept for the test's messages. Under the test build's sanitizers, a lifetime
// fault ends the program with the sanitizer's report, which the output shows.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <optional>

namespace zelvora::acceptance {

class VirtualDesktop;

class ZelvoraSession {
 public:
  // The program from ZELVORA_BIN (the build's bin folder).
  explicit ZelvoraSession(const VirtualDesktop& desktop);
  // A second program on the same desktop and the same folders as `first` (a second instance).
  ZelvoraSession(const VirtualDesktop& desktop, const ZelvoraSession& first);
  ~ZelvoraSession();
  ZelvoraSession(const ZelvoraSession&) = delete;
  ZelvoraSession& operator=(const ZelvoraSession&) = delete;

  // The program's home folder ($HOME), which is also the folder it starts in.
  std::filesystem::path homeFolder() const;
  // Where the program keeps its drafts and libraries: $XDG_DATA_HOME/org.zelvora.macos.
  std::filesystem::path storageFolder() const;
  // A file of the storage folder, read whole; none when it is missing.
  std::optional<QString> storedFile(const std::string& name) const;

  bool isRunning() const { return process_.state() != QProcess::NotRunning; }
  // Waits for the program to end by itself; whether it did.
  bool waitForExit(std::chrono::milliseconds timeout);
  // How it ended: a normal exit with its status, or a crash (a signal).
  bool exitedNormally() const;
  int exitStatus() const;
  // What it printed on its standard output and error so far.
  QString output();
  // The lines of its output in which Qt reports misuse of a painter, a paint device or a widget.
  QStringList qtWarnings();
  // The lines in which a picture of a list or a catalogue (a tool preview) reports a drawing that
  // failed: "[Native Chain tool preview] ...".
  QStringList previewFailures();

 private:
  void start(const VirtualDesktop& desktop, const QString& home);

  QTemporaryDir folder_;
  QString home_;
  QProcess process_;
  QString printed_;
};

}  // namespace zelvora::acceptance
