#pragma once
// Edge indices as a packed trajectory carries them, four little-endian bytes each in standard
// base64. The indices are kept as they are taken, four bytes a step, and encoded as their text
// is written, a piece at a time: a block of N steps never holds more than its 4N bytes and one
// piece of text, and a step costs no more than storing its index.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Packed_edge_indices {

class t {
 public:
  // Room for `count` indices, so that they are never copied as they grow.
  void reserve(std::size_t count) { indices_.reserve(count); }
  void push_back(std::uint32_t index) { indices_.push_back(index); }
  std::size_t size() const { return indices_.size(); }

  // The whole text, padded.
  std::string text() const;
  // The same text handed to `put` in pieces, in order: each piece but the last holds the text
  // of `piece_indices` indices, a multiple of three, so that only the last is padded.
  void write_text(const std::function<void(std::string_view)>& put) const;
  static constexpr std::size_t piece_indices = 3 << 14;

 private:
  std::vector<std::uint32_t> indices_;
};

// Standard base64 of `bytes`, appended to `out`.
void append_base64(std::string& out, std::string_view bytes);

}  // namespace Packed_edge_indices
