#pragma once
// Standard input read by a thread of its own, a piece at a time, up to the piece that holds a
// line feed or to the input's end: the copy of a long line's bytes into the process then
// overlaps the reading of the pieces before, where one thread would do both in turn.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace Input_pieces {

class t {
 public:
  t();
  ~t();
  t(const t&) = delete;
  t& operator=(const t&) = delete;

  // A piece of the input and the offsets in it of its first line feed and first zero byte
  // (npos where there is none), found while the piece was still in the reader's cache.
  struct piece {
    std::string_view bytes;
    std::size_t feed = std::string_view::npos, zero = std::string_view::npos;
  };
  // The next piece, readable until the next call; empty once the input has ended or the piece
  // that holds a line feed was handed over. A failed read throws, as it was met.
  piece next();

 private:
  static constexpr std::size_t piece_size = std::size_t{1} << 20;
  // Sixteen pieces ahead, so that a moment's lag of the reader of the pieces does not leave the
  // pipe full and its writer waiting: the thread's copy out of the pipe is what a long line's
  // reading waits for, and it should never stop.
  static constexpr std::size_t piece_count = 16;

  void run();

  // The pieces' bytes, piece i at i * piece_size: page-aligned, since the kernel copies out of
  // the pipe into memory that is off a cache line's start at about half the speed, and left
  // unwritten until a read brings them in, on the thread that reads.
  struct free_bytes {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<char, free_bytes> storage_;
  char* piece_bytes(std::size_t i) const { return storage_.get() + i * piece_size; }
  std::array<piece, piece_count> pieces_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  // Pieces filled by the thread, handed over, and given back: piece i is buffer i % piece_count.
  std::size_t filled_ = 0, taken_ = 0, released_ = 0;
  bool done_ = false;  // the thread has read its last piece
  bool stopping_ = false;
  std::string error_;
  int wake_[2] = {-1, -1};  // written to stop a thread waiting for input
  std::thread thread_;
};

}  // namespace Input_pieces
