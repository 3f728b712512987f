#pragma once
// One line of the engine's standard input, its text writable in place and followed by a zero
// byte (the readers of a request decode its strings where they stand), held until it is let go.
// A short line is a string of its own; a long one keeps the memory it was read into, mapped for
// it alone, which goes back to the system when the line is let go.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace Ostrel {

class input_line {
 public:
  input_line() = default;
  explicit input_line(std::string text) : text_(std::move(text)) {}
  // Takes over `length` bytes of memory mapped for the line (`capacity` bytes, more than
  // `length`), from `mmap` or `mremap`.
  input_line(char* mapped, std::size_t length, std::size_t capacity);
  input_line(input_line&& other) noexcept;
  input_line& operator=(input_line&& other) noexcept;
  input_line(const input_line&) = delete;
  input_line& operator=(const input_line&) = delete;
  ~input_line() { release(); }

  // The text, without its line feed; the byte after it is zero.
  std::span<char> text() { return mapped_ ? std::span<char>(mapped_, length_) : std::span<char>(text_.data(), text_.size()); }
  std::string_view view() const { return mapped_ ? std::string_view(mapped_, length_) : std::string_view(text_); }
  // Lets the text go; the line is then empty.
  void release();

 private:
  std::string text_;
  char* mapped_ = nullptr;
  std::size_t length_ = 0, capacity_ = 0;
};

}  // namespace Ostrel
