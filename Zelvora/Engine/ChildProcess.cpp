/*
 * Starts a program with its three standard streams on pipes and supplies the parts for reading
 * from it and judging its end. spawn connects the child's pipe ends to descriptors 0 to 2 and
 * returns the parent's ends in move-only owners, which close them on every path. LineBuffer
 * collects chunks through readChunk and cuts them into lines, and two helpers interpret the
 * siginfo_t of an ended process. startBlockingWork supplies the threads on which such blocking
 * calls can run.
 */
#include "Engine/ChildProcess.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QThreadPool>

// POSIX leaves this declaration to the program. It is handed to posix_spawn unchanged, so the
// child gets this process's environment.
extern char** environ;

namespace zelvora {

// Closes the descriptor held so far, then takes over the other's. Without the self check, a
// self-move would close the descriptor and keep -1.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

// Gives the descriptor away without closing it; the caller must close it from here on.
int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// Setting -1 makes a second call harmless: the number may already belong to another open file by
// then.
void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

struct Pipe {
  UniqueFd readEnd;
  UniqueFd writeEnd;
};

// Close-on-exec is set in the same call that makes the pipe, so a program started by another
// thread at that moment can't inherit an end and hold it open.
Pipe makePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw ChildProcess::PipeFailure{errno};
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// posix_spawn's three attribute and action objects, released on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;

  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The posix_spawn family returns its error number instead of setting errno.
void check(int result) {
  if (result != 0) throw std::system_error(result, std::generic_category(), "Cannot start engine helper");
}

} // namespace

ChildProcess ChildProcess::spawn(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                                 bool nonBlockingInput) {
  ignoreBrokenPipeSignal();
  Pipe input = makePipe();
  Pipe output = makePipe();
  Pipe errors = makePipe();
  // The flag belongs to the parent's write end alone; the child's standard input still blocks.
  if (nonBlockingInput && ::fcntl(input.writeEnd.get(), F_SETFL, O_NONBLOCK) != 0) throw PipeFailure{errno};

  SpawnSetup setup;
  // The duplicates at 0, 1 and 2 don't carry close-on-exec and so survive into the program, while
  // the pipe ends they come from are closed.
  check(posix_spawn_file_actions_adddup2(&setup.actions, input.readEnd.get(), STDIN_FILENO));
  check(posix_spawn_file_actions_adddup2(&setup.actions, output.writeEnd.get(), STDOUT_FILENO));
  check(posix_spawn_file_actions_adddup2(&setup.actions, errors.writeEnd.get(), STDERR_FILENO));
  // Nothing else of this process reaches the engine, whatever other code opened.
  check(posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1));

  // An ignored signal and a blocked signal both carry over an exec, and this process ignores
  // SIGPIPE. The default action and an empty mask are therefore set for the child; both need their
  // flag below to take effect.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  check(posix_spawnattr_setsigdefault(&setup.attributes, &defaults));
  check(posix_spawnattr_setsigmask(&setup.attributes, &noneBlocked));
  check(posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));

  const std::string program = executable.string();
  // argv points into program and arguments, so both must stay unchanged until posix_spawn returns.
  // The null at the end marks the end of the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  ChildProcess child;
  check(posix_spawn(&child.pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ));
  child.input = std::move(input.writeEnd);
  child.output = std::move(output.readEnd);
  child.errors = std::move(errors.readEnd);
  // On return the local pipes close the child's ends in this process; otherwise reading its output
  // would never reach an end.
  return child;
}

// Links are followed. The regular-file test is needed because a directory can pass the X_OK check
// as well.
bool isExecutableFile(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void ignoreBrokenPipeSignal() {
  static const bool ignored = [] {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGPIPE, &action, nullptr) == 0;
  }();
  (void)ignored;
}

// Grows the string by a full chunk, reads into the new part and trims it: with 10 bytes held and 5
// read, the size goes to 65546 and back to 15. At the end or on an error it returns to 10.
long readChunk(int fd, std::string& into) {
  constexpr std::size_t chunkSize = 65536;
  const std::size_t held = into.size();
  into.resize(held + chunkSize);
  for (;;) {
    const ssize_t count = ::read(fd, into.data() + held, chunkSize);
    if (count < 0 && errno == EINTR) continue;
    into.resize(held + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    return static_cast<long>(count);
  }
}

// With "ab\ncd" held, onLine gets "ab", then "cd" stays and searched_ is 2. After "e\n" arrives,
// the search starts at 2 and onLine gets "cde". The view passed to onLine points into the buffer,
// so it is valid during the call alone, and onLine must not change the buffer.
bool LineBuffer::forEachLine(const std::function<bool(std::string_view)>& onLine) {
  std::size_t start = 0;
  bool keepGoing = true;
  while (keepGoing) {
    const std::size_t end = buffer_.find('\n', std::max(start, searched_));
    if (end == std::string::npos) break;
    keepGoing = onLine(std::string_view(buffer_).substr(start, end - start));
    start = end + 1;
  }
  buffer_.erase(0, start);
  // Stopped early, the lines left are searched again from their start; else the rest has no line feed.
  searched_ = keepGoing ? buffer_.size() : 0;
  return keepGoing;
}

// searched_ has to return to 0 with the buffer, or a line feed near the start of later bytes would
// be missed.
std::string LineBuffer::takeRest() {
  std::string rest = std::move(buffer_);
  buffer_.clear();
  searched_ = 0;
  return rest;
}

std::int32_t terminationStatus(const siginfo_t& info) { return info.si_status; }

bool exitedWithZero(const siginfo_t& info) { return info.si_code == CLD_EXITED && info.si_status == 0; }

std::string decodedUTF8(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

// At most 1024 pieces of work run at once; further ones wait in the queue. The pool is never
// deleted, since a QThreadPool's destructor waits for its running work.
void startBlockingWork(std::function<void()> work) {
  // Each running request holds a thread in blocking reads, so the pool must not make requests
  // wait for one another.
  static QThreadPool* pool = [] {
    auto* created = new QThreadPool();
    created->setMaxThreadCount(1024);
    return created;
  }();
  pool->start(std::move(work));
}

} // namespace zelvora
