#pragma once
// Unicode operations the chain core needs beyond UTF-8 walking: canonical equivalence (texts are
// compared after NFC normalisation), full Unicode lower-casing and user-perceived characters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace UnicodeText {

// The NFC form of the text (ASCII texts come back unchanged without calling ICU).
std::string nfc(std::string_view text);

// True when the two texts are canonically equivalent.
bool canonicallyEqual(std::string_view a, std::string_view b);

// Absent equals only absent.
bool canonicallyEqualOptional(const std::optional<std::string>& a, const std::optional<std::string>& b);

// Three-way order of the NFC forms by code point (UTF-8 byte order).
int canonicalCompare(std::string_view a, std::string_view b);

// Full Unicode lower-casing without locale tailoring ("DIRECTED" -> "directed", "Σ" -> "σ").
std::string lowercased(std::string_view text);

// The byte offsets at which the text's user-perceived characters (extended grapheme clusters)
// begin, followed by text.size(): k characters give k + 1 offsets, the empty text gives {0}.
std::vector<std::size_t> graphemeBoundaries(std::string_view text);

}  // namespace UnicodeText
