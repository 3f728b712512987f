#pragma once
// Whether a character, a byte or a code unit or scalar of any width, is one of the digits 0 to 9.

template <typename Character>
constexpr bool isAsciiDigit(Character c) {
  return c >= Character('0') && c <= Character('9');
}
