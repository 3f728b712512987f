/*
 * Converts seed text to 64-bit numbers and back, steps through numbered series and renders values
 * as text for hashing or comparison. A seed is a key with an optional hyphen and run number;
 * parse() reads the form that hexText() and nextInSeries() write. Malformed seeds give nullopt,
 * while decimalText() throws.
 */
#include "Simulation/NativeSimulationSeed.hpp"

#include <algorithm>
#include <charconv>

#include <QRandomGenerator>

#include <gmpxx.h>

#include "ExactValues/TextWhitespace.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationTexts.hpp"

namespace zelvora {

namespace {

bool isASCIIAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isASCIIDigit(char c) { return c >= '0' && c <= '9'; }

// True for empty text, so callers check the length themselves.
bool allOf(std::string_view text, bool (*predicate)(char)) { return std::all_of(text.begin(), text.end(), predicate); }

// Digits of an integer literal in the given base, all valid and at least one.
bool areDigits(std::string_view digits, int base) {
  if (digits.empty()) return false;
  return std::all_of(digits.begin(), digits.end(), [base](char c) {
    const char lower = static_cast<char>(c | 0x20);
    if (base == 16) return isASCIIDigit(c) || (lower >= 'a' && lower <= 'f');
    return c >= '0' && c < static_cast<char>('0' + base);
  });
}

[[noreturn]] void failSyntax() { throw NativeSimulationError::invalid("SyntaxError: Failed to parse String to BigInt"); }

} // namespace

// A key starting with 0x must be valid hexadecimal and is used as the number itself, so "0x1F"
// gives 31; another key is hashed together with its suffix. A second hyphen fails the digit check
// on the suffix.
std::optional<std::uint64_t> NativeSimulationSeed::parse(std::string_view text) {
  const std::size_t hyphen = text.find('-');
  const std::string_view key = text.substr(0, hyphen);
  if (key.empty() || key.size() > 64 || !allOf(key, isASCIIAlphanumeric)) return std::nullopt;
  std::optional<std::string_view> suffix;
  if (hyphen != std::string_view::npos) {
    suffix = text.substr(hyphen + 1);
    if (suffix->size() < 4 || suffix->size() > 9 || !allOf(*suffix, isASCIIDigit)) return std::nullopt;
  }

  if (key.size() >= 2 && key[0] == '0' && (key[1] | 0x20) == 'x') {
    const std::string_view digits = key.substr(2);
    // Sixteen hex digits fill 64 bits exactly, so from_chars cannot overflow.
    if (digits.empty() || digits.size() > 16 || containsNonHexDigit(digits)) return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (!suffix) return value;
    // Hashing the padded form makes "0x1F-0002" and "0x01f-0002" the same seed.
    return fnv1a64(fnvOffsetBasis, hexText(value) + "-" + std::string(*suffix));
  }
  return fnv1a64(fnvOffsetBasis, text);
}

std::string NativeSimulationSeed::hexText(std::uint64_t seed) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, seed, 16).ptr;
  const auto count = static_cast<std::size_t>(end - digits);
  return "0x" + std::string(16 - count, '0') + std::string(digits, count);
}

// Text without a hyphen counts as run 0: "abc" gives "abc-0001", "abc-0041" gives "abc-0042" and
// "abc-9999" gives "abc-10000". The limit on run keeps the next number within the nine digits
// parse() accepts.
std::optional<std::string> NativeSimulationSeed::nextInSeries(std::string_view text) {
  const std::size_t hyphen = text.find('-');
  std::uint32_t run = 0;
  if (hyphen != std::string_view::npos) {
    const std::string_view suffix = text.substr(hyphen + 1);
    if (suffix.find('-') != std::string_view::npos || suffix.empty() || suffix.size() > 9) return std::nullopt;
    const std::string_view digits = suffix.front() == '+' ? suffix.substr(1) : suffix;
    if (!areDigits(digits, 10)) return std::nullopt;
    std::from_chars(digits.data(), digits.data() + digits.size(), run);
    if (run > 999'999'998) return std::nullopt;
  }
  std::string number = std::to_string(run + 1);
  if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
  return std::string(text.substr(0, hyphen)) + "-" + number;
}

std::uint64_t NativeSimulationSeed::random() { return QRandomGenerator::system()->generate64(); }

// Accepts decimal with a sign, or an unsigned 0x, 0b or 0o literal: "0x1F" gives "31", while
// "-0x1" is a syntax error. Blank text counts as 0.
std::string NativeSimulationSeed::decimalText(std::string_view text, std::string_view rangeMessage) {
  const std::string trimmed = trimmingWhitespaceAndNewlines(text);
  if (trimmed.empty()) return "0";
  std::string_view literal = trimmed;
  int base = 10;
  bool negative = false;
  if (literal.size() > 2 && literal[0] == '0' && std::string_view("xXbBoO").find(literal[1]) != std::string_view::npos) {
    const char prefix = static_cast<char>(literal[1] | 0x20);
    base = prefix == 'x' ? 16 : prefix == 'b' ? 2 : 8;
    literal.remove_prefix(2);
  } else if (!literal.empty() && (literal[0] == '+' || literal[0] == '-')) {
    negative = literal[0] == '-';
    literal.remove_prefix(1);
  }
  if (!areDigits(literal, base)) failSyntax();

  const mpz_class value(std::string(literal), base);
  // Testing zero before the sign lets "-0" through as "0".
  if (sgn(value) == 0) return "0";
  // 2^64 - 1 has 64 bits and passes; 2^64 has 65 and is out of range.
  if (negative || mpz_sizeinbase(value.get_mpz_t(), 2) > 64)
    throw NativeSimulationError::invalid("RangeError: " + std::string(rangeMessage));
  return value.get_str(10);
}

// Passing a returned state back in continues the hash, so "a" then "b" equals "ab". Bytes are read
// unsigned to avoid sign extension, and the product wraps modulo 2^64.
std::uint64_t fnv1a64(std::uint64_t state, std::string_view text) {
  for (const unsigned char byte : text) {
    state ^= byte;
    state *= 0x100000001b3ULL;
  }
  return state;
}

// A missing value gives "undefined" but a JSON null gives "null". An object is represented by its
// "value" member when that is a string; booleans and arrays also give "undefined".
std::string canonicalValueText(const EngineJSON* value) {
  if (value == nullptr) return "undefined";
  switch (value->kind()) {
  case EngineJSON::Kind::integer:
    return std::to_string(*value->integerPayload());
  case EngineJSON::Kind::decimal:
    return value->decimalPayload()->plainText();
  case EngineJSON::Kind::string:
    return *value->stringPayload();
  case EngineJSON::Kind::object:
    if (const EngineJSON* text = value->member("value"); text != nullptr && text->stringPayload() != nullptr)
      return *text->stringPayload();
    return "[object Object]";
  case EngineJSON::Kind::null:
    return "null";
  case EngineJSON::Kind::boolean:
  case EngineJSON::Kind::array:
    break;
  }
  return "undefined";
}

} // namespace zelvora
