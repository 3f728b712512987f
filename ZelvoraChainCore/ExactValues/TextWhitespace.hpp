#pragma once
// The whitespace set of the chain readers: the ECMA-262 WhiteSpace and LineTerminator code
// points. This set is deliberately not Unicode's White_Space property (U+0085, U+180E and U+200B
// are not in it, U+FEFF is).

#include <string>
#include <string_view>

bool isTextWhitespace(char32_t scalar);

// The text without leading and trailing whitespace scalars.
std::string trimmingWhitespace(std::string_view text);

// Trimmed, with every inner run of whitespace scalars replaced by one U+0020.
std::string collapsingWhitespace(std::string_view text);

// The platform's "white space and newline" set, used where typed parameters and live values are
// trimmed: Unicode space separators (Zs), U+2028, U+2029, U+0009-U+000D and U+0085. Unlike the
// readers' set it holds U+0085 and not U+FEFF.
bool isWhitespaceOrNewline(char32_t scalar);

// The text without leading and trailing white space and newline scalars.
std::string trimmingWhitespaceAndNewlines(std::string_view text);
