#include "simulation_worker/packed_edge_indices.hpp"

namespace Packed_edge_indices {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void little_endian(char* out, std::uint32_t index) {
  for (int b = 0; b < 4; ++b) out[b] = static_cast<char>((index >> (8 * b)) & 0xff);
}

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

}  // namespace

void append_base64(std::string& out, std::string_view bytes) {
  std::size_t i = 0;
  char chars[64];
  // Whole groups of three bytes, sixteen of them at a time.
  while (bytes.size() - i >= 3) {
    std::size_t made = 0;
    for (; made < sizeof chars && bytes.size() - i >= 3; made += 4, i += 3)
      encode_group(chars + made, static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]),
                   static_cast<unsigned char>(bytes[i + 2]));
    out.append(chars, made);
  }
  for (; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
    const auto b2 = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0u;
    out += alphabet[b0 >> 2];
    out += alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out += left > 1 ? alphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
    out += left > 2 ? alphabet[b2 & 63] : '=';
  }
}

void t::reserve(std::size_t count) { text_.reserve(4 * ((4 * count + 2) / 3)); }

void t::encode_pending() {
  // Three indices are twelve bytes, sixteen characters with no padding.
  unsigned char bytes[12];
  for (int k = 0; k < 3; ++k)
    for (int b = 0; b < 4; ++b) bytes[4 * k + b] = static_cast<unsigned char>(pending_[k] >> (8 * b));
  char chars[16];
  for (int g = 0; g < 4; ++g) encode_group(chars + 4 * g, bytes[3 * g], bytes[3 * g + 1], bytes[3 * g + 2]);
  text_.append(chars, sizeof chars);
  pending_size_ = 0;
}

std::string t::take_text() {
  char bytes[8];
  for (int k = 0; k < pending_size_; ++k) little_endian(bytes + 4 * k, pending_[k]);
  append_base64(text_, std::string_view(bytes, static_cast<std::size_t>(4 * pending_size_)));
  std::string out = std::move(text_);
  *this = t();
  return out;
}

}  // namespace Packed_edge_indices
