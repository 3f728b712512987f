#pragma once
// The dynamics metadata document stored with a saved chain ({"version": 1, "updatedAt", "cards"}),
// its one entry normaliser per calculator card, the loose readings its members go through (the
// text, truthiness and number conversions of a scripting environment), the parsing of its stored
// time and the obstruction objects it keeps. Pure functions; any thread.

#include <array>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/EngineJSON.hpp"

namespace zelvora::ChainDynamicsMetadata {

// Milliseconds since 1970 with their fraction, over any span of years a stored text can name;
// the system clock's time points convert to it.
using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double, std::milli>>;

// The one failure of the normaliser: a card key that is none of `cardKeys`.
class Failure : public std::exception {
public:
  explicit Failure(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

// The calculator card keys, in the order the document is built.
inline constexpr std::array<std::string_view, 11> cardKeys = {
    "kemeny", "coalescence", "spectral", "splitting", "hitting", "escape",
    "cover",  "distribution", "return", "mixing",     "conductance"};

// Seven days in milliseconds: a document this old or older is ignored.
inline constexpr double maximumAge = 604800000.0;

// ---- Loose readings (absent is nullptr, distinct from JSON null) ----------------------------

// Number::toString of a double: the shortest round-trip digits, "0" for both zeros, exponent
// form below 1e-6 and from 1e21 (1e-7, 1e+21).
std::string numberText(double value);
// "undefined", "true"/"false", numberText of a number, a string itself, array elements joined
// with "," (null as ""), "[object Object]", "null".
std::string textForm(const EngineJSON* value);
// False for absent, null, false, 0 and ""; true for everything else, empty arrays and objects too.
bool isTruthy(const EngineJSON* value);
// `defaultText` for an untruthy value, else the trimmed text form.
std::string trimmedText(const EngineJSON* value, std::string_view defaultText);
// The number a script would read: numbers themselves, booleans 1 and 0, null 0, other values
// through their trimmed text ("" is 0; 0x, 0b and 0o prefixes; otherwise the whole text as a C
// double). Nothing for not-a-number.
std::optional<double> coercedNumber(const EngineJSON* value);
// Integers and decimals only; numeric strings give nothing.
std::optional<double> numericValue(const EngineJSON* value);
// The double as a JSON number (an integer when whole and within 64 bits); null when not finite.
EngineJSON jsonNumber(double value);
// A whole integer or decimal of at least `minimum`, as jsonNumber writes it; nothing otherwise.
std::optional<EngineJSON> integerValue(const EngineJSON* value, double minimum);
// Every number rewritten by jsonNumber, recursively; absent stays absent.
std::optional<EngineJSON> canonicalJSON(const EngineJSON* value);
// An array's elements as trimmed texts, empty ones and later repeats dropped; else empty.
std::vector<std::string> stateIDList(const EngineJSON* value);
// The first occurrence of each text (compared byte for byte), order kept.
std::vector<std::string> uniqued(std::vector<std::string> texts);

// ---- Stored time -----------------------------------------------------------------------------

// The stored "updatedAt": internet date-times, date-only forms in UTC, short numbers as years or
// months of local midnight, and several English date layouts; nothing when no form reads it.
std::optional<TimePoint> parsedDate(std::string_view text);

// ---- Obstructions ----------------------------------------------------------------------------

// {"kind": "hypercube_parity"}, {"kind": "periodic_closed_class", "period": n ≥ 2} or
// {"kind": "multiple_closed_classes", "classCount": n ≥ 2}; JSON null for anything else.
EngineJSON normalizedObstruction(const EngineJSON* value);
// The closed-class obstructions of an array (hypercube parity is not one), normalised, order kept.
std::vector<EngineJSON> normalizedObstructions(const EngineJSON* value);

// ---- The document ----------------------------------------------------------------------------

// The card's entry built afresh from the members of its format; a raw entry that is not an
// object reads as an empty one. Throws Failure for a key outside `cardKeys`.
EngineJSON normalizedEntry(std::string_view cardKey, const EngineJSON& rawEntry);
// The whole document stamped with `time`; a card missing from `cards` gets its default entry.
EngineJSON cardEntries(const EngineJSON& cards, TimePoint time);
// The stored member (an object or its JSON text) normalised again, or nothing when it is not
// version 1, has no readable time or is `maximumAge` old or older at `now`.
std::optional<EngineJSON> updated(const EngineJSON* stored, TimePoint now);

} // namespace zelvora::ChainDynamicsMetadata
