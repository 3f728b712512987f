#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelvora::testing {

// Small engine stand-ins: shell scripts written into a temporary folder.
class FakeHelpers {
public:
  FakeHelpers() { EXPECT_TRUE(folder_.isValid()); }

  std::filesystem::path folder() const { return folder_.path().toStdString(); }
  std::filesystem::path path(const std::string& name) const { return folder() / name; }

  // Writes an executable /bin/sh script; $DIR in it is the temporary folder. Write every helper
  // a test runs before starting any: a child spawned on another thread while the file is open
  // holds it open for writing until it execs, and the kernel refuses to run a file held so
  // (ETXTBSY), so the second helper would never start.
  std::filesystem::path write(const std::string& name, const std::string& body) const {
    const auto file = path(name);
    std::ofstream(file) << "#!/bin/sh\nDIR='" << folder().string() << "'\n" << body << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  std::string read(const std::string& name) const {
    std::ifstream in(path(name));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void touch(const std::string& name) const { std::ofstream(path(name)) << ""; }

  // Waits, serving events, until the file exists; gives up after a minute, which only a
  // helper that never starts reaches (starting one can take seconds on a loaded machine).
  bool waitFor(const std::string& name) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!exists(name)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

private:
  QTemporaryDir folder_;
};

// Shell lines that wait (at most ten seconds) until a file appears in the folder.
inline std::string waitForFile(const std::string& name) {
  return "i=0; while [ ! -e \"$DIR/" + name + "\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done";
}

} // namespace zelvora::testing
