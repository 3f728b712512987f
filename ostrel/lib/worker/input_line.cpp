/*
 * Manages the memory behind one input line, so that a mapping has one owner at a time and is
 * unmapped once.
 */
#include "worker/input_line.hpp"

#include <sys/mman.h>

#include <utility>

namespace Ostrel {

input_line::input_line(char* mapped, std::size_t length, std::size_t capacity)
    : mapped_(mapped), length_(length), capacity_(capacity) {
  // Needs `capacity` above `length`, since this byte lies just past the text.
  mapped_[length_] = '\0';
}

input_line::input_line(input_line&& other) noexcept
    : text_(std::move(other.text_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

input_line& input_line::operator=(input_line&& other) noexcept {
  if (this != &other) {
    release();
    text_ = std::move(other.text_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    length_ = std::exchange(other.length_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void input_line::release() {
  // Swapping, unlike clear(), gives up the string's buffer.
  std::string().swap(text_);
  if (mapped_ != nullptr) munmap(mapped_, capacity_);
  mapped_ = nullptr;
  length_ = capacity_ = 0;
}

}  // namespace Ostrel
