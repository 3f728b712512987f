#pragma once
// Walking UTF-8 text scalar by scalar. Texts are UTF-8 std::strings throughout the core; a byte
// that does not start a well-formed sequence is read as one scalar U+FFFD of length 1, so a walk
// always advances and copying by the reported lengths reproduces the input bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace Utf8 {

struct Scalar {
  char32_t value;
  std::size_t length;  // bytes taken from the text
};

// The scalar starting at byte `index` (index < text.size()).
Scalar decode(std::string_view text, std::size_t index);

void append(std::string& out, char32_t scalar);

// Appends the UTF-16 code units of the text.
void appendUTF16(std::u16string& out, std::string_view text);
std::u16string toUTF16(std::string_view text);

// UTF-16 code units needed for the text.
std::size_t utf16Length(std::string_view text);

bool isASCII(std::string_view text);

}  // namespace Utf8
