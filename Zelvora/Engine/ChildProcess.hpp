#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>

namespace zelvora {

// Owns one file descriptor and closes it once.
class UniqueFd {
public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();
  // Closes the descriptor, ignoring a close failure.
  void reset();

private:
  int fd_ = -1;
};

// An engine program started with three pipes. The parent's ends are close-on-exec; the child
// gets only its standard input, output and error, with SIGPIPE at its default action.
struct ChildProcess {
  pid_t pid = -1;
  UniqueFd input;   // write end of the child's standard input
  UniqueFd output;  // read end of its standard output
  UniqueFd errors;  // read end of its standard error

  // What went wrong while making the pipes; the caller words the error.
  struct PipeFailure {
    int error;
  };

  // Throws PipeFailure when a pipe cannot be made or configured, and std::system_error when
  // the program cannot be started. The parent's end of standard input is non-blocking when
  // nonBlockingInput is set.
  static ChildProcess spawn(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                            bool nonBlockingInput);
};

// True when path names a regular file that this process may execute.
bool isExecutableFile(const std::filesystem::path& path);

// Engine pipes report EPIPE instead of raising SIGPIPE in this process.
void ignoreBrokenPipeSignal();

// Appends one chunk of at most 64 KiB (a pipe's default capacity) read straight onto the end of
// into, repeating on EINTR. Returns the count, 0 at end, or -1 with errno.
long readChunk(int fd, std::string& into);

// Cuts complete lines off a growing buffer; the line feed is dropped.
class LineBuffer {
public:
  void append(std::string_view bytes) { buffer_.append(bytes); }
  // Reads one chunk of fd onto the buffer, as readChunk does.
  long readFrom(int fd) { return readChunk(fd, buffer_); }
  // Calls onLine for every complete line; stops early when onLine returns false.
  bool forEachLine(const std::function<bool(std::string_view)>& onLine);
  bool holdsBytes() const { return !buffer_.empty(); }
  std::string takeRest();

private:
  std::string buffer_;
  // How far the unfinished line at the buffer's start is known to hold no line feed: a line of
  // a gigabyte arrives in many chunks, and each would otherwise be searched from its start again.
  std::size_t searched_ = 0;
};

// The status a finished process reports: its exit status, or the signal that ended it.
std::int32_t terminationStatus(const siginfo_t& info);
bool exitedWithZero(const siginfo_t& info);

// Text of a byte stream decoded as UTF-8, invalid sequences replaced by U+FFFD.
std::string decodedUTF8(std::string_view bytes);

// Runs work on a thread meant for blocking engine I/O.
void startBlockingWork(std::function<void()> work);

} // namespace zelvora
