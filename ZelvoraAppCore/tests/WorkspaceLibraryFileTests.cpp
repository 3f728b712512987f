#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Library/WorkspaceLibraryFile.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::perms permissionsOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

// True when another open file description of the lock file can take the lock at once.
bool lockIsFree(const fs::path& lockPath) {
  const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
  const bool granted = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  ::close(descriptor);
  return granted;
}

int errnoOfLock(const fs::path& directory) {
  try {
    WorkspaceLibraryFile::lock(directory, "Store");
  } catch (const std::system_error& error) {
    return error.code().value();
  }
  return 0;
}

TEST(WorkspaceLibraryFile, LockMakesTheFolderAndAnEmptyOwnerOnlyLockFileAndReleasesOnce) {
  QTemporaryDir temporary;
  const fs::path folder = fs::path(temporary.path().toStdString()) / "Application Support" / "org.zelvora.macos";
  const fs::path lockPath = folder / ".ChainLibrary.lock";

  WorkspaceLibraryFile::LockedFile locked = WorkspaceLibraryFile::lock(folder, "ChainLibrary");
  EXPECT_EQ(locked.url(), folder / "ChainLibrary.json");
  ASSERT_TRUE(locked.descriptor().has_value());
  EXPECT_EQ(fs::file_size(lockPath), 0u);
  EXPECT_EQ(permissionsOf(lockPath), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(lockIsFree(lockPath));
  EXPECT_FALSE(fs::exists(locked.url()));

  locked.unlock();
  EXPECT_FALSE(locked.descriptor().has_value());
  locked.unlock();
  EXPECT_TRUE(lockIsFree(lockPath));

  // A lock file left by an earlier holder is taken over as it is.
  {
    WorkspaceLibraryFile::LockedFile again = WorkspaceLibraryFile::lock(folder, "ChainLibrary");
    EXPECT_FALSE(lockIsFree(lockPath));
  }
  EXPECT_TRUE(lockIsFree(lockPath));
  EXPECT_EQ(fs::file_size(lockPath), 0u);
}

TEST(WorkspaceLibraryFile, LockFailuresCarryTheSystemsCode) {
  QTemporaryDir temporary;
  const fs::path root(temporary.path().toStdString());
  std::ofstream(root / "plain-file") << "x";
  fs::create_directories(root / "locked-by-folder" / ".Store.lock");

  EXPECT_EQ(errnoOfLock(root / "plain-file" / "org.zelvora.macos"), ENOTDIR);
  EXPECT_EQ(errnoOfLock(root / "locked-by-folder"), EISDIR);
}

TEST(WorkspaceLibraryFile, WithLockReleasesWhenTheBodyThrowsAndPassesItsErrorOn) {
  QTemporaryDir temporary;
  const fs::path folder(temporary.path().toStdString());
  fs::path seen;
  EXPECT_THROW(WorkspaceLibraryFile::withLock(folder, "Store",
                                              [&](const fs::path& url) -> int {
                                                seen = url;
                                                EXPECT_FALSE(lockIsFree(folder / ".Store.lock"));
                                                throw std::logic_error("body failed");
                                              }),
               std::logic_error);
  EXPECT_EQ(seen, folder / "Store.json");
  EXPECT_TRUE(lockIsFree(folder / ".Store.lock"));
  EXPECT_EQ(WorkspaceLibraryFile::withLock(folder, "Store", [](const fs::path&) { return 7; }), 7);
}

void ignoreSignal(int) {}

TEST(WorkspaceLibraryFile, ASignalWhileWaitingForTheLockDoesNotFailTheWait) {
  QTemporaryDir temporary;
  const fs::path folder(temporary.path().toStdString());
  // Installed without SA_RESTART, so a blocked flock returns EINTR.
  struct sigaction action = {}, previous = {};
  action.sa_handler = ignoreSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

  WorkspaceLibraryFile::LockedFile holder = WorkspaceLibraryFile::lock(folder, "Store");
  std::atomic<bool> granted = false;
  std::string failure;
  std::thread waiter([&] {
    try {
      WorkspaceLibraryFile::LockedFile locked = WorkspaceLibraryFile::lock(folder, "Store");
      granted = true;
    } catch (const std::exception& error) {
      failure = error.what();
    }
  });
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(50ms);
    ::pthread_kill(waiter.native_handle(), SIGUSR1);
  }
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(granted);
  holder.unlock();
  waiter.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_TRUE(granted);
  EXPECT_EQ(failure, "");
}

TEST(WorkspaceLibraryFile, AtomicWriteReplacesTheFileWithAnOwnerOnlyOneAndLeavesNothingElse) {
  QTemporaryDir temporary;
  const fs::path folder(temporary.path().toStdString());
  const fs::path url = folder / "Store.json";
  std::ofstream(url) << "old";
  fs::permissions(url, fs::perms::all);

  WorkspaceLibraryFile::writeAtomically(url, "new content");
  EXPECT_EQ(WorkspaceLibraryFile::read(url), "new content");
  EXPECT_EQ(permissionsOf(url), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  // A target that cannot be replaced fails and leaves no temporary file behind.
  fs::create_directories(folder / "Busy.json" / "inside");
  EXPECT_THROW(WorkspaceLibraryFile::writeAtomically(folder / "Busy.json", "x"), std::system_error);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST(WorkspaceLibraryFile, EncodesCompactlyWithSortedKeysAndMeasuresTheNormalisedText) {
  const EngineJSON document = EngineJSON::decode(R"({"version":1,"entries":[{"text":"a/b","id":"é"}]})");
  EXPECT_EQ(WorkspaceLibraryFile::encode(document), "{\"entries\":[{\"id\":\"é\",\"text\":\"a/b\"}],\"version\":1}");

  struct Case {
    std::string data;
    std::size_t size;
  };
  const Case cases[] = {
      {R"({"a":[1,2],"b":"x/y"})", 21},
      {" { \"a\" : [ 1 ,\n 2 ] ,\t\"b\" : \"x/y\" } ", 21},
      {R"({"n":1.50})", 9},                 // numbers as their shortest form: {"n":1.5}
      {"\"\xff\"", 5},                      // an invalid byte counts as U+FFFD
      {R"(["é"])", 6},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkspaceLibraryFile::encodedSize(c.data), c.size) << c.data;
  for (const char* data : {"", "{", "[1] [2]", "{'a':1}"})
    EXPECT_THROW(WorkspaceLibraryFile::encodedSize(data), WorkspaceLibraryFile::InvalidValueError) << data;
}

} // namespace
} // namespace zelvora
