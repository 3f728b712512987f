#pragma once
// Edge indices as a packed trajectory carries them, four little-endian bytes each in standard
// base64, encoded as the steps are taken: a block of N steps costs its 4·⌈4N/3⌉ characters of
// text and nothing beside them, never an array of indices and then its encoding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Packed_edge_indices {

class t {
 public:
  // Room for `count` indices' text, so that it is never copied as it grows.
  void reserve(std::size_t count);

  void push_back(std::uint32_t index) {
    pending_[pending_size_++] = index;
    ++count_;
    if (pending_size_ == 3) encode_pending();
  }

  std::size_t size() const { return count_; }
  // The whole text, padded; the packer is left empty.
  std::string take_text();

 private:
  void encode_pending();

  std::string text_;
  std::uint32_t pending_[3] = {};
  int pending_size_ = 0;
  std::size_t count_ = 0;
};

// Standard base64 of `bytes`, appended to `out`.
void append_base64(std::string& out, std::string_view bytes);

}  // namespace Packed_edge_indices
