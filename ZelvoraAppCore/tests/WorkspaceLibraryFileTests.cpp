#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Library/WorkspaceLibraryFile.hpp"
#include "support/ChildProcessRole.hpp"

namespace zelvora::workspace_library_file_tests {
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

// The error read() ends with, or "" when it returns.
std::string readFailure(const fs::path& url, std::optional<std::size_t> maximumBytes = std::nullopt) {
  try {
    WorkspaceLibraryFile::read(url, maximumBytes);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

TEST(WorkspaceLibraryFile, ReadsOnlyRegularFilesAndNoMoreThanTheLimitOrTheirLengthFailingAtOnce) {
  QTemporaryDir temporary;
  const fs::path folder(temporary.path().toStdString());
  std::ofstream(folder / "Store.json") << "{\"version\":1}";
  fs::create_symlink(folder / "Store.json", folder / "Linked.json");
  ASSERT_EQ(::mkfifo((folder / "Fifo.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "Zero.json");
  fs::create_directory(folder / "Folder.json");

  // Should a read wait in the FIFO after all, a writer that comes and goes ends the wait. Opened
  // without waiting, the writer's end opens only while a reader holds the FIFO, so it tells
  // whether a read was waiting there, however long the other reads took.
  std::atomic<bool> readsDone = false;
  bool aReadWaited = false;
  std::thread unblocker([&] {
    for (int i = 0; i < 300 && !readsDone; ++i) std::this_thread::sleep_for(10ms);
    if (readsDone) return;
    const int writer = ::open((folder / "Fifo.json").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    aReadWaited = writer >= 0;
    if (writer >= 0) ::close(writer);
  });
  EXPECT_EQ(WorkspaceLibraryFile::read(folder / "Linked.json"), "{\"version\":1}");
  EXPECT_EQ(WorkspaceLibraryFile::read(folder / "Store.json", 13), "{\"version\":1}");
  EXPECT_EQ(readFailure(folder / "Store.json", 12), "File too large");
  // Without a limit of its own a store reads a regular file of any length, but no more than the
  // file held when it was opened: a kernel file that reports no length and yields text is refused.
  std::ofstream(folder / "Long.json", std::ios::binary) << '"' << std::string(40 << 20, 'x') << '"';
  EXPECT_EQ(WorkspaceLibraryFile::read(folder / "Long.json").size(), (40u << 20) + 2);
  fs::create_symlink("/proc/self/status", folder / "Status.json");
  EXPECT_EQ(readFailure(folder / "Status.json"), "The file \"Status.json\" grew while it was read.");
  EXPECT_EQ(readFailure(folder / "Status.json", 1 << 20), "");
  EXPECT_EQ(readFailure(folder / "Fifo.json"), "The file \"Fifo.json\" is not a regular file.");
  EXPECT_EQ(readFailure(folder / "Zero.json"), "The file \"Zero.json\" is not a regular file.");
  EXPECT_EQ(readFailure(folder / "Folder.json"), "Is a directory");
  EXPECT_EQ(readFailure(folder / "Missing.json"), "No such file or directory");
  readsDone = true;
  unblocker.join();
  EXPECT_FALSE(aReadWaited) << "a read waited in the FIFO for a writer";
}

TEST(WorkspaceLibraryFile, AWriteRemovesOnlyTheStaleTemporaryFilesOfItsOwnFile) {
  QTemporaryDir temporary;
  const fs::path folder(temporary.path().toStdString());
  for (const char* name : {".Store.json.a1B2c3", ".Store.json.ZZZZZZ", ".Store.json.abc", ".Store.json.a1B2c3d",
                           ".Store.json.a-B2c3", ".Other.json.a1B2c3", "Store.json.a1B2c3", ".Store.lock"})
    std::ofstream(folder / name) << "partial";
  fs::create_symlink(folder / ".Other.json.a1B2c3", folder / ".Store.json.linked");
  fs::create_directory(folder / ".Store.json.folder");

  WorkspaceLibraryFile::writeAtomically(folder / "Store.json", "new");
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{".Store.json.abc", ".Store.json.a1B2c3d", ".Store.json.a-B2c3",
                                          ".Other.json.a1B2c3", "Store.json.a1B2c3", ".Store.lock",
                                          ".Store.json.linked", ".Store.json.folder", "Store.json"}));
}

std::set<std::string> temporaryFiles(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(folder))
    if (item.path().filename().string().starts_with(".Store.json.")) names.insert(item.path().filename().string());
  return names;
}

// Writes a large document to "Store.json" in the folder under the lock, again and again; each
// document is one letter repeated, the letter moving on with each write.
[[noreturn]] void writeForever(const fs::path& folder) {
  for (int round = 0;; ++round) {
    const std::string document = "\"" + std::string(4 << 20, static_cast<char>('a' + round % 26)) + "\"";
    WorkspaceLibraryFile::withLock(folder, "Store", [&](const fs::path& url) { WorkspaceLibraryFile::writeAtomically(url, document); });
  }
}

// Starts a writer that keeps writing to the folder (a forked copy of this process), kills it as
// soon as a new temporary file shows it in the middle of a write, and does so the given number of
// times. Then checks that the file holds one whole document, writes once more and prints how
// many temporary files there were before that write and how many after it.
const testing::RegisterChildRole killWriters("kill-writers", [](const QStringList& arguments) {
  const fs::path folder(arguments.at(0).toStdString());
  for (int kill = 0; kill < arguments.at(1).toInt(); ++kill) {
    const std::set<std::string> before = temporaryFiles(folder);
    const pid_t writer = ::fork();
    if (writer < 0) return 2;
    if (writer == 0) writeForever(folder);
    const auto writing = [&] {
      return std::ranges::any_of(temporaryFiles(folder), [&](const std::string& name) { return !before.contains(name); });
    };
    for (int wait = 0; wait < 20'000 && !writing(); ++wait) std::this_thread::sleep_for(1ms);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
  }
  if (fs::exists(folder / "Store.json")) {
    const std::string document = WorkspaceLibraryFile::read(folder / "Store.json");
    if (document.size() != (4u << 20) + 2 || document.find_first_not_of(document[1], 1) != document.size() - 1) return 3;
  }
  const std::size_t stale = temporaryFiles(folder).size();
  WorkspaceLibraryFile::withLock(folder, "Store", [](const fs::path& url) { WorkspaceLibraryFile::writeAtomically(url, "[]"); });
  if (WorkspaceLibraryFile::read(folder / "Store.json") != "[]") return 4;
  std::printf("%zu %zu\n", stale, temporaryFiles(folder).size());
  return 0;
});

TEST(WorkspaceLibraryFile, WritersKilledMidWriteLeaveNoTemporaryFileAfterTheNextWrite) {
  QTemporaryDir temporary;
  auto child = testing::startChildRole("kill-writers", {temporary.path(), "8"}, QProcess::SeparateChannels);
  ASSERT_TRUE(child->waitForFinished(120'000));
  EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
  // Each writer removes what the one killed before it left, so one temporary file at most is
  // found before the last write, and none after it.
  const QList<QByteArray> counts = child->readAllStandardOutput().trimmed().split(' ');
  ASSERT_EQ(counts.size(), 2);
  EXPECT_LE(counts[0].toInt(), 1);
  EXPECT_EQ(counts[1].toInt(), 0);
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
} // namespace zelvora::workspace_library_file_tests
