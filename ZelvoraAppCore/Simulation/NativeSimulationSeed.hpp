#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// Seeds of the simulator: unsigned 64-bit values named by seed texts. A seed text is 1 to 64
// ASCII letters and digits, optionally followed by "-" and a run number of 4 to 9 digits (a seed
// series). A key "0x..." gives its value literally; every other text is hashed with FNV-1a.
class NativeSimulationSeed {
public:
  static constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ULL;

  NativeSimulationSeed() = delete;

  // The seed a text names, or nothing when it is no seed text.
  static std::optional<std::uint64_t> parse(std::string_view text);

  // "0x" and 16 lower-case hexadecimal digits.
  static std::string hexText(std::uint64_t seed);

  // The next text of a seed series (KEY gives KEY-0001, KEY-0041 gives KEY-0042), or nothing
  // when the text has no usable run number.
  static std::optional<std::string> nextInSeries(std::string_view text);

  // A seed from the system's random source.
  static std::uint64_t random();

  // The decimal text of a seed written as an integer literal (decimal with an optional sign, or
  // 0x, 0b, 0o digits), surrounded by white space or not. Throws NativeSimulationError: a text
  // that is no integer fails with "SyntaxError: Failed to parse String to BigInt", a value
  // outside 0 to 2^64 - 1 with "RangeError: " followed by rangeMessage.
  static std::string decimalText(std::string_view text, std::string_view rangeMessage);
};

// The FNV-1a 64-bit hash state after the UTF-8 bytes of text; the caller supplies the start.
std::uint64_t fnv1a64(std::uint64_t state, std::string_view text);

// The text a stored seed value stands for, as a script would turn the value into a string: a
// number's decimal text, a text itself, a tagged value's text "value", "[object Object]" for any
// other object, "null", and "undefined" for a Boolean, an array or no value.
std::string canonicalValueText(const EngineJSON* value);

} // namespace zelvora
