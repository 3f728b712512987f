/*
 * Folds texts and maps into the hasher's running 64-bit state.
 */
#include "Learning/RecordHasher.hpp"

#include "Text/UnicodeText.hpp"

namespace zelvora {

void RecordHasher::mix(std::uint64_t word) {
  // One round of splitmix64 over the running state.
  std::uint64_t z = state_ + 0x9e3779b97f4a7c15ull + word;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  state_ = z ^ (z >> 31);
}

void RecordHasher::add(std::string_view text) {
  // An "é" written as one code point or as "e" plus a combining accent normalises to the same
  // text, so both hash alike.
  const std::string normal = UnicodeText::nfc(text);
  mix(std::hash<std::string>{}(normal));
}

void RecordHasher::add(const std::map<std::string, std::string>& values) {
  mix(values.size());
  for (const auto& [key, value] : values) {
    add(std::string_view(key));
    add(std::string_view(value));
  }
}

} // namespace zelvora
