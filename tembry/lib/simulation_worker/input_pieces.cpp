/*
 * A thread reads standard input into a ring of buffers while the consumer takes pieces out in
 * order through next(). One mutex guards the counters and the end state, and one condition
 * variable signals both directions. Reading stops for good after a line feed, the input's end or a
 * failure, and destruction interrupts it through a pipe.
 */
#include "simulation_worker/input_pieces.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace Input_pieces {

t::t() {
  storage_.reset(static_cast<char*>(std::aligned_alloc(4096, piece_size * piece_count)));
  if (!storage_) throw std::bad_alloc();
  if (pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  thread_ = std::thread([this] { run(); });
}

t::~t() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  const char byte = 0;
  // The thread may be waiting for input that never comes; the byte wakes it. A full pipe
  // already holds a byte, which is enough.
  [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
  thread_.join();
  close(wake_[0]);
  close(wake_[1]);
}

void t::run() {
  std::size_t buffer = 0, size = 0;
  std::size_t feed = std::string_view::npos, zero = std::string_view::npos;
  for (;;) {
    if (size == 0) {
      std::unique_lock lock(mutex_);
      // Waits only before starting a piece: with 16 filled and none released, buffer 0 may still
      // be in use.
      changed_.wait(lock, [&] { return stopping_ || filled_ - released_ < piece_count; });
      if (stopping_) return;
      buffer = filled_ % piece_count;
    }
    std::string message;
    bool ended = false;
    pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      message = std::string("cannot poll standard input: ") + std::strerror(errno);
    } else if (ready[1].revents != 0) {
      return;
    } else if (ready[0].revents != 0) {
      char* at = piece_bytes(buffer) + size;
      // The room left is never zero here, since a full piece is handed over first; a zero-length
      // read would pass for the input's end.
      const ssize_t n = ::read(STDIN_FILENO, at, piece_size - size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) message = std::string("cannot read standard input: ") + std::strerror(errno);
      ended = n == 0;
      if (n > 0) {
        const std::string_view read(at, static_cast<std::size_t>(n));
        // Offsets count from the piece's start: 10 bytes into a read made at size 4096 gives 4106.
        if (const std::size_t found = read.find('\n'); found != read.npos) feed = size + found;
        if (zero == read.npos)
          if (const std::size_t found = read.find('\0'); found != read.npos) zero = size + found;
        size += read.size();
      }
    }
    const bool last = feed != std::string_view::npos || ended || !message.empty();
    // A piece is handed over full, so that the reader wakes once a piece and not once a pipe's
    // worth of bytes.
    if (size < piece_size && !last) continue;
    std::lock_guard lock(mutex_);
    // Bytes read before a failure or the end still go out as a short piece; an empty one is not
    // counted.
    if (size > 0) {
      pieces_[buffer] = {std::string_view(piece_bytes(buffer), size), feed, zero};
      ++filled_;
    }
    size = 0;
    zero = std::string_view::npos;
    error_ = std::move(message);
    done_ = last;
    changed_.notify_all();
    if (done_) return;
  }
}

t::piece t::next() {
  std::unique_lock lock(mutex_);
  // Asking again gives back the previous piece, so its buffer may be overwritten from here on.
  if (released_ < taken_) {
    ++released_;
    changed_.notify_all();
  }
  changed_.wait(lock, [&] { return filled_ > taken_ || done_; });
  // Filled pieces go out before the error is looked at, so a failure surfaces after the bytes that
  // preceded it.
  if (filled_ > taken_) return pieces_[taken_++ % piece_count];
  if (!error_.empty()) throw std::runtime_error(error_);
  return {};
}

}  // namespace Input_pieces
