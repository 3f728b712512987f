#pragma once
// Small pieces of the JSON grammar shared by the strict readers.

#include <string_view>

namespace JSONGrammar {

// Space, tab, line feed, carriage return.
inline bool isWhitespace(unsigned char b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? over the whole text.
bool isNumberLiteral(std::string_view text);

// The value of a hexadecimal digit, or -1.
int hexDigitValue(unsigned char c);

}  // namespace JSONGrammar
