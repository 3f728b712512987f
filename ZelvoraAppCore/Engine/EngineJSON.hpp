#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Engine/ExactDecimal.hpp"

namespace zelvora {

// The application's one JSON value. Numbers never become floating point: an integral number
// within the signed 64-bit range is an integer, every other number an exact decimal.
class EngineJSON {
public:
  using Array = std::vector<EngineJSON>;
  using Object = std::map<std::string, EngineJSON, std::less<>>;
  using Null = std::monostate;

  enum class Kind { boolean, integer, decimal, string, array, object, null };

  // The failure of decoding a text: its description names what is wrong and where.
  class DecodingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
  };

  // The failure of encoding a value (a string that is not valid UTF-8).
  class EncodingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
  };

  // Nesting deeper than this is refused when decoding.
  static constexpr std::size_t maximumDecodingDepth = 512;

  EngineJSON() = default;
  EngineJSON(std::nullptr_t) {}
  EngineJSON(bool value) : storage_(value) {}
  EngineJSON(std::int64_t value) : storage_(value) {}
  EngineJSON(int value) : storage_(static_cast<std::int64_t>(value)) {}
  EngineJSON(ExactDecimal value) : storage_(std::move(value)) {}
  EngineJSON(std::string value) : storage_(std::move(value)) {}
  EngineJSON(std::string_view value) : storage_(std::string(value)) {}
  EngineJSON(const char* value) : storage_(std::string(value)) {}
  EngineJSON(Array value) : storage_(std::move(value)) {}
  EngineJSON(Object value) : storage_(std::move(value)) {}

  static EngineJSON decode(std::string_view text);
  // Compact JSON text; object members in ascending key order.
  std::string encode() const;

  Kind kind() const { return static_cast<Kind>(storage_.index()); }
  bool isNull() const { return kind() == Kind::null; }

  const bool* boolPayload() const { return std::get_if<bool>(&storage_); }
  const std::int64_t* integerPayload() const { return std::get_if<std::int64_t>(&storage_); }
  const ExactDecimal* decimalPayload() const { return std::get_if<ExactDecimal>(&storage_); }
  const std::string* stringPayload() const { return std::get_if<std::string>(&storage_); }
  const Array* arrayPayload() const { return std::get_if<Array>(&storage_); }
  const Object* objectPayload() const { return std::get_if<Object>(&storage_); }
  Array* arrayPayload() { return std::get_if<Array>(&storage_); }
  Object* objectPayload() { return std::get_if<Object>(&storage_); }

  // The value under key when this is an object that holds it; nothing otherwise.
  const EngineJSON* member(std::string_view key) const;
  std::optional<std::string> stringValue() const;
  std::optional<std::int64_t> integerValue() const;

  // Cases must match; decimals compare by value, strings by Unicode canonical equivalence.
  friend bool operator==(const EngineJSON& lhs, const EngineJSON& rhs);
  // True when this is a string canonically equivalent to text.
  bool isString(std::string_view text) const;
  // True when this is an object whose member key is a string canonically equivalent to text.
  bool memberIsString(std::string_view key, std::string_view text) const;

private:
  // Alternatives in the order of Kind.
  std::variant<bool, std::int64_t, ExactDecimal, std::string, Array, Object, Null> storage_{Null{}};
};

// Strings compare as the platform's string type does: by Unicode canonical equivalence.
bool canonicallyEquivalent(std::string_view lhs, std::string_view rhs);

} // namespace zelvora
