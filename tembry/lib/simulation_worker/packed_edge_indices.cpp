#include "simulation_worker/packed_edge_indices.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Packed_edge_indices {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every 12 bits as their two characters, so that three bytes take two look-ups.
struct pair_table {
  char chars[4096][2];
  constexpr pair_table() : chars() {
    for (int i = 0; i < 4096; ++i) {
      chars[i][0] = alphabet[i >> 6];
      chars[i][1] = alphabet[i & 63];
    }
  }
};
constexpr pair_table pairs;

// Three bytes as four characters.
void encode_group(char* out, unsigned b0, unsigned b1, unsigned b2) {
  const unsigned bits = (b0 << 16) | (b1 << 8) | b2;
  const char* high = pairs.chars[bits >> 12];
  const char* low = pairs.chars[bits & 0xfff];
  out[0] = high[0];
  out[1] = high[1];
  out[2] = low[0];
  out[3] = low[1];
}

// The bytes of `groups` whole groups as 4 * groups characters.
void encode_groups(char* out, const unsigned char* bytes, std::size_t groups) {
  for (std::size_t g = 0; g < groups; ++g, bytes += 3, out += 4) encode_group(out, bytes[0], bytes[1], bytes[2]);
}

// The last one or two bytes, padded to four characters.
void encode_tail(char* out, const unsigned char* bytes, std::size_t left) {
  const unsigned b0 = bytes[0], b1 = left > 1 ? bytes[1] : 0u;
  out[0] = alphabet[b0 >> 2];
  out[1] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
  out[2] = left > 1 ? alphabet[(b1 & 15) << 2] : '=';
  out[3] = '=';
}

// The pairs again as 16-bit words whose bytes in memory are the pair's two characters.
struct pair_words {
  std::uint16_t words[4096];
  constexpr pair_words() : words() {
    static_assert(std::endian::native == std::endian::little, "pairs are stored as words, first character lowest");
    for (int i = 0; i < 4096; ++i)
      words[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(pairs.chars[i][0]) |
                                            static_cast<unsigned char>(pairs.chars[i][1]) << 8);
  }
};
constexpr pair_words pair_word;

// Two groups of 24 bits as the eight characters of one word.
std::uint64_t encode_two(std::uint32_t g, std::uint32_t h) {
  return std::uint64_t{pair_word.words[g >> 12]} | std::uint64_t{pair_word.words[g & 0xfff]} << 16 |
         std::uint64_t{pair_word.words[h >> 12]} << 32 | std::uint64_t{pair_word.words[h & 0xfff]} << 48;
}

// Three indices, twelve little-endian bytes, as sixteen characters: the bytes read as one
// 96-bit number, first byte highest, and cut into four groups of 24 bits.
void encode_three(char* out, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const std::uint32_t x = __builtin_bswap32(a), y = __builtin_bswap32(b), z = __builtin_bswap32(c);
  const std::uint64_t low = encode_two(x >> 8, (x & 0xff) << 16 | y >> 16);
  const std::uint64_t high = encode_two((y & 0xffff) << 8 | z >> 24, z & 0xffffff);
  std::memcpy(out, &low, 8);
  std::memcpy(out + 8, &high, 8);
}

// Each piece's text handed to `put` in order.
template <class Put>
void encode_pieces(const std::vector<std::uint32_t>& indices, Put&& put) {
  constexpr std::size_t piece_indices = t::piece_indices;
  std::vector<char> text(4 * ((4 * std::min(indices.size(), piece_indices) + 2) / 3));
  for (std::size_t at = 0; at < indices.size(); at += piece_indices) {
    const std::size_t count = std::min(piece_indices, indices.size() - at);
    const std::uint32_t* from = indices.data() + at;
    char* out = text.data();
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3, out += 16) encode_three(out, from[i], from[i + 1], from[i + 2]);
    if (i < count) {
      // One or two indices left: their bytes as the padded end of the text.
      unsigned char bytes[8];
      for (std::size_t k = 0; i + k < count; ++k)
        for (int b = 0; b < 4; ++b) bytes[4 * k + b] = static_cast<unsigned char>(from[i + k] >> (8 * b));
      const std::size_t length = 4 * (count - i);
      encode_groups(out, bytes, length / 3);
      out += 4 * (length / 3);
      encode_tail(out, bytes + 3 * (length / 3), length % 3);
      out += 4;
    }
    put(std::string_view(text.data(), static_cast<std::size_t>(out - text.data())));
  }
}

}  // namespace

void append_base64(std::string& out, std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t groups = bytes.size() / 3, at = out.size();
  out.resize(at + 4 * ((bytes.size() + 2) / 3));
  encode_groups(out.data() + at, data, groups);
  if (bytes.size() % 3) encode_tail(out.data() + at + 4 * groups, data + 3 * groups, bytes.size() % 3);
}

std::string t::text() const {
  std::string out;
  out.reserve(4 * ((4 * indices_.size() + 2) / 3));
  encode_pieces(indices_, [&](std::string_view piece) { out += piece; });
  return out;
}

void t::write_text(const std::function<void(std::string_view)>& put) const { encode_pieces(indices_, put); }

}  // namespace Packed_edge_indices
