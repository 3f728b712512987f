#pragma once
// The one reader of typed colour texts: a colour name (any letter case, words written together or
// apart) or six hexadecimal digits with or without "#". Names come from two constant tables, built
// once on first use and only read afterwards, so every function is safe on any thread.

#include <map>
#include <string>
#include <string_view>

namespace ChainNamedColors {

using Table = std::map<std::string, std::string, std::less<>>;

// Canonical name (3 to 14 lower-case ASCII letters) -> "#rrggbb"; 217 entries.
const Table& hexByName();

// Alternative form (lower case, words may be separated by single spaces) -> canonical name; 96
// entries. No alias is also a canonical name.
const Table& canonicalByAlias();

// Each function first trims the text (the readers' whitespace set) and lower-cases it fully;
// inner spaces stay. The empty text means "not a colour".

// The canonical name of a typed colour name.
std::string canonicalName(std::string_view text);

// The canonical name, or "#" and six lower-case hexadecimal digits ("#fff", "##abcdef" and
// eight-digit values are not colours).
std::string normalizedColor(std::string_view text);

// "#rrggbb" for anything normalizedColor accepts.
std::string hexValue(std::string_view text);

}  // namespace ChainNamedColors
