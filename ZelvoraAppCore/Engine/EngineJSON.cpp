/*
 * Converts between JSON text and EngineJSON values and compares such values. Decoding lets the
 * RapidJSON reader send events to a Builder, which keeps the open containers on a stack and hands
 * each finished value to its parent. Encoding walks a value recursively and feeds a RapidJSON
 * writer. Numbers pass through ExactDecimal or a 64-bit integer in both directions and never
 * through a double. Comparison treats strings by Unicode equivalence but object keys by their
 * bytes.
 */
#include "Engine/EngineJSON.hpp"

#include "Text/UnicodeText.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace zelvora {

namespace {

// Builds values from the reader's events; numbers arrive as their text.
class Builder {
public:
  bool Null() { return add(EngineJSON()); }
  bool Bool(bool value) { return add(EngineJSON(value)); }
  // decode() asks for numbers as text, so they reach RawNumber instead of these typed callbacks.
  // Returning false would stop the parse.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }

  // The integer test looks at the value, not the spelling: 1.50e1 becomes the integer 15 and 2.0
  // the integer 2, while 1.5 stays a decimal. 9223372036854775808 is one above the 64-bit range
  // and stays a decimal too.
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    const std::string_view written(text, length);
    auto decimal = ExactDecimal::fromText(written);
    if (!decimal) {
      failure_ = "Number is outside the supported decimal range: " + std::string(written);
      return false;
    }
    if (auto integer = decimal->int64Value()) return add(EngineJSON(*integer));
    return add(EngineJSON(std::move(*decimal)));
  }

  bool String(const char* text, rapidjson::SizeType length, bool) {
    return add(EngineJSON(std::string(text, length)));
  }

  bool StartObject() { return open(EngineJSON(EngineJSON::Object{})); }
  // Holds the key until its value is complete. A nested container pushes a slot of its own, so the
  // outer key is still here when that container closes.
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    keys_.back().assign(text, length);
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool StartArray() { return open(EngineJSON(EngineJSON::Array{})); }
  bool EndArray(rapidjson::SizeType) { return close(); }

  EngineJSON takeResult() { return std::move(result_); }
  const std::string& failure() const { return failure_; }

private:
  bool open(EngineJSON container) {
    // The check comes before the push: with 512 containers open, the next one is refused.
    if (stack_.size() >= EngineJSON::maximumDecodingDepth) {
      failure_ = "Nesting is deeper than " + std::to_string(EngineJSON::maximumDecodingDepth) + " levels";
      return false;
    }
    stack_.push_back(std::move(container));
    // Arrays get a key slot as well, which they never use, so that both stacks grow and shrink
    // together.
    keys_.emplace_back();
    return true;
  }

  // The container must leave the stack before add() runs, because add() takes the top of the stack
  // as the parent.
  bool close() {
    EngineJSON finished = std::move(stack_.back());
    stack_.pop_back();
    keys_.pop_back();
    return add(std::move(finished));
  }

  bool add(EngineJSON value) {
    // With no container open the value is the document itself.
    if (stack_.empty()) {
      result_ = std::move(value);
      return true;
    }
    EngineJSON& parent = stack_.back();
    if (auto* array = parent.arrayPayload()) {
      array->push_back(std::move(value));
    } else {
      // A repeated key keeps its last value.
      (*parent.objectPayload())[keys_.back()] = std::move(value);
    }
    return true;
  }

  // The open containers, outermost first. keys_ runs parallel to it and holds the pending key of
  // each one.
  std::vector<EngineJSON> stack_;
  std::vector<std::string> keys_;
  EngineJSON result_;
  std::string failure_;
};

using Writer = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                 rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>;

// Gives false as soon as the writer refuses something; its validation flag makes it refuse strings
// and keys that are not valid UTF-8. encode() turns that into an EncodingError, so partial output
// is never returned.
bool write(const EngineJSON& value, Writer& writer) {
  switch (value.kind()) {
  case EngineJSON::Kind::boolean:
    return writer.Bool(*value.boolPayload());
  case EngineJSON::Kind::integer:
    return writer.Int64(*value.integerPayload());
  case EngineJSON::Kind::decimal: {
    // The digits are written as they stand, since going through a double would lose precision.
    const std::string text = value.decimalPayload()->plainText();
    return writer.RawValue(text.data(), text.size(), rapidjson::kNumberType);
  }
  case EngineJSON::Kind::string: {
    const std::string& text = *value.stringPayload();
    return writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  }
  case EngineJSON::Kind::array:
    if (!writer.StartArray()) return false;
    for (const auto& element : *value.arrayPayload())
      if (!write(element, writer)) return false;
    return writer.EndArray();
  case EngineJSON::Kind::object:
    if (!writer.StartObject()) return false;
    for (const auto& [key, member] : *value.objectPayload()) {
      if (!writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()))) return false;
      if (!write(member, writer)) return false;
    }
    return writer.EndObject();
  case EngineJSON::Kind::null:
    return writer.Null();
  }
  return false;
}

bool isASCII(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

} // namespace

EngineJSON EngineJSON::decode(std::string_view text) {
  // Iterative parsing keeps the reader's own state off the call stack, so deep input is stopped by
  // the Builder's depth limit. Numbers come as text so that no digit is rounded, and strings that
  // are not valid UTF-8 are an error.
  constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag |
                             rapidjson::kParseValidateEncodingFlag;
  Builder builder;
  rapidjson::MemoryStream memory(text.data(), text.size());
  // This stream skips a UTF-8 byte order mark at the start of the text.
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
  rapidjson::Reader reader;
  const rapidjson::ParseResult result = reader.Parse<flags>(stream, builder);
  if (result.IsError()) {
    // When the Builder stops the parse, RapidJSON only knows that it was terminated, so the
    // Builder's own reason goes first.
    std::string description = builder.failure().empty() ? rapidjson::GetParseError_En(result.Code())
                                                        : builder.failure();
    throw DecodingError(description + " (at byte " + std::to_string(result.Offset()) + ")");
  }
  return builder.takeResult();
}

std::string EngineJSON::encode() const {
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  if (!write(*this, writer)) throw EncodingError("A string is not valid UTF-8.");
  return std::string(buffer.GetString(), buffer.GetSize());
}

const EngineJSON* EngineJSON::member(std::string_view key) const {
  const Object* object = objectPayload();
  if (object == nullptr) return nullptr;
  // The map's transparent comparison finds a string_view without building a string. Keys match
  // byte for byte.
  auto found = object->find(key);
  return found == object->end() ? nullptr : &found->second;
}

std::optional<std::string> EngineJSON::stringValue() const {
  if (const auto* text = stringPayload()) return *text;
  return std::nullopt;
}

std::optional<std::int64_t> EngineJSON::integerValue() const {
  if (const auto* integer = integerPayload()) return *integer;
  return std::nullopt;
}

bool EngineJSON::isString(std::string_view text) const {
  const auto* payload = stringPayload();
  return payload != nullptr && canonicallyEquivalent(*payload, text);
}

bool EngineJSON::memberIsString(std::string_view key, std::string_view text) const {
  const EngineJSON* value = member(key);
  return value != nullptr && value->isString(text);
}

bool canonicallyEquivalent(std::string_view lhs, std::string_view rhs) {
  if (lhs == rhs) return true;
  // Normalisation leaves ASCII unchanged, so two different ASCII texts cannot be equivalent and
  // the costlier step is skipped. An e with acute accent written as U+00E9 and one written as "e"
  // plus U+0301 do reach it and compare equal.
  if (isASCII(lhs) && isASCII(rhs)) return false;
  // ICU's tables, as every stored key is normalised with: two texts are equivalent when their
  // composed forms agree.
  return UnicodeText::nfc(lhs) == UnicodeText::nfc(rhs);
}

bool operator==(const EngineJSON& lhs, const EngineJSON& rhs) {
  // An integer 1 and a decimal built directly with the value 1 are unequal. decode() avoids that
  // pair by turning whole numbers in range into integers.
  if (lhs.kind() != rhs.kind()) return false;
  switch (lhs.kind()) {
  case EngineJSON::Kind::string:
    return canonicallyEquivalent(*lhs.stringPayload(), *rhs.stringPayload());
  case EngineJSON::Kind::object: {
    const auto& left = *lhs.objectPayload();
    const auto& right = *rhs.objectPayload();
    if (left.size() != right.size()) return false;
    // Both maps are sorted alike, so one parallel walk pairs their members; the size check before
    // it keeps r from running past its end.
    for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r)
      if (l->first != r->first || !(l->second == r->second)) return false;
    return true;
  }
  default:
    // For arrays this compares the elements with this same operator, so strings inside them still
    // follow Unicode equivalence.
    return lhs.storage_ == rhs.storage_;
  }
}

} // namespace zelvora
