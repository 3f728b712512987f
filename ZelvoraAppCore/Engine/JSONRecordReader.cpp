/*
 * Looks up members of one borrowed JSON object and checks their kind. The required typed getters
 * go through value(), which rejects missing and null members, and then test the payload; a wrong
 * kind ends in mismatch(). The optional getters do their own lookup, because there an absent
 * member is no failure. Messages get their location from pathOf(), so a nested reader should be
 * given the path that its parent computes.
 */
#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

// The reader keeps a pointer into the value and copies nothing, so the value must outlive it and
// must not be a temporary.
JSONRecordReader::JSONRecordReader(const EngineJSON& value, std::string path)
    : object_(value.objectPayload()), path_(std::move(path)) {
  if (object_ == nullptr)
    throw EngineJSON::DecodingError("Expected an object at " + (path_.empty() ? "the top level" : path_) + ".");
}

// A key "id" reads "id" at the top level and "owner.id" in a record whose path is "owner".
std::string JSONRecordReader::pathOf(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

// The index counts from zero, so the third element of "items" is "items[2]".
std::string JSONRecordReader::pathOf(std::string_view key, std::size_t index) const {
  return pathOf(key) + "[" + std::to_string(index) + "]";
}

const EngineJSON& JSONRecordReader::value(std::string_view key) const {
  auto found = object_->find(key);
  // An explicit null counts as missing; anyValue() is the one to use where null has a meaning.
  if (found == object_->end() || found->second.isNull())
    throw EngineJSON::DecodingError("No value for the key " + pathOf(key) + ".");
  return found->second;
}

const EngineJSON& JSONRecordReader::anyValue(std::string_view key) const {
  auto found = object_->find(key);
  if (found == object_->end()) throw EngineJSON::DecodingError("No value for the key " + pathOf(key) + ".");
  return found->second;
}

// It never returns, which is why the getters can end with this call and no return statement.
void JSONRecordReader::mismatch(std::string_view key, const char* expected) const {
  throw EngineJSON::DecodingError(std::string("Expected ") + expected + " at " + pathOf(key) + ".");
}

std::string JSONRecordReader::string(std::string_view key) const {
  const EngineJSON& member = value(key);
  if (const auto* text = member.stringPayload()) return *text;
  mismatch(key, "a string");
}

std::int64_t JSONRecordReader::integer(std::string_view key) const {
  const EngineJSON& member = value(key);
  // Only the integer kind passes. Decoded text with 3.0 qualifies, since decoding makes it an
  // integer, but 1.5 or a whole number beyond 64 bits is a decimal and fails.
  if (const auto* number = member.integerPayload()) return *number;
  mismatch(key, "a 64-bit integer");
}

bool JSONRecordReader::boolean(std::string_view key) const {
  const EngineJSON& member = value(key);
  if (const auto* flag = member.boolPayload()) return *flag;
  mismatch(key, "a Boolean");
}

double JSONRecordReader::number(std::string_view key) const {
  const EngineJSON& member = value(key);
  // Integers beyond 2^53 may be rounded here, as a double cannot hold each of them.
  if (const auto* integer = member.integerPayload()) return static_cast<double>(*integer);
  if (const auto* decimal = member.decimalPayload()) return decimal->nearestDouble();
  mismatch(key, "a number");
}

// The result refers into the object being read and lives only as long as that object.
const EngineJSON::Array& JSONRecordReader::array(std::string_view key) const {
  const EngineJSON& member = value(key);
  if (const auto* elements = member.arrayPayload()) return *elements;
  mismatch(key, "an array");
}

std::vector<std::string> JSONRecordReader::strings(std::string_view key) const {
  const EngineJSON::Array& elements = array(key);
  std::vector<std::string> texts;
  texts.reserve(elements.size());
  for (std::size_t index = 0; index < elements.size(); ++index) {
    const std::string* text = elements[index].stringPayload();
    // The first element of another kind, null included, fails the whole call and is named by its
    // index.
    if (text == nullptr) throw EngineJSON::DecodingError("Expected a string at " + pathOf(key, index) + ".");
    texts.push_back(*text);
  }
  return texts;
}

std::optional<EngineJSON> JSONRecordReader::optionalValue(std::string_view key) const {
  auto found = object_->find(key);
  if (found == object_->end() || found->second.isNull()) return std::nullopt;
  // This is a copy, unlike the reference from value(), so it stays valid after the source is gone.
  return found->second;
}

std::optional<std::string> JSONRecordReader::optionalString(std::string_view key) const {
  auto found = object_->find(key);
  if (found == object_->end() || found->second.isNull()) return std::nullopt;
  if (const auto* text = found->second.stringPayload()) return *text;
  mismatch(key, "a string");
}

} // namespace zelvora
