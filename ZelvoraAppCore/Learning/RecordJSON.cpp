/*
 * Holds the untemplated half of the record codec: error paths, key lookup, separators and the
 * scalar types. Each read asks the JSON value for the payload of the wanted type and takes a null
 * pointer as a mismatch, while the path handed down from the enclosing reader tells the error
 * where it happened.
 */
#include "Learning/RecordJSON.hpp"

#include <charconv>
#include <cmath>

namespace zelvora::RecordJSON {

std::string describePath(const std::string& path) {
  return path.empty() ? std::string("the top level") : path;
}

void failTypeMismatch(const std::string& path, std::string_view expected) {
  throw EngineJSON::DecodingError("Type mismatch at " + describePath(path) + ": expected " +
                                  std::string(expected));
}

// Keys and string values both come through here, so they share one set of escaping rules.
void appendString(std::string& out, std::string_view text) {
  out += EngineJSON(text).encode();
}

// The reader keeps a reference to the value, not a copy, so the value must outlive it.
ObjectReader::ObjectReader(const EngineJSON& value, std::string path)
    : object_(value), path_(std::move(path)) {
  if (value.objectPayload() == nullptr) failTypeMismatch(path_, "an object");
}

const EngineJSON& ObjectReader::present(std::string_view key) const {
  const EngineJSON* value = object_.member(key);
  // A missing key is reported at the object that lacks it, a null at the key itself: for "title"
  // in "chapters[0]" the paths are "chapters[0]" and "chapters[0].title".
  if (value == nullptr)
    throw EngineJSON::DecodingError("Missing key \"" + std::string(key) + "\" at " + describePath(path_));
  if (value->isNull())
    throw EngineJSON::DecodingError("Null value for required key at " + describePath(childPath(key)));
  return *value;
}

std::string ObjectReader::childPath(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

// The comma goes before every key but the first, so fields a and b give {"a":1,"b":2} and skipped
// optionals leave no stray comma.
void ObjectWriter::appendKey(std::string_view key) {
  if (!first_) out_ += ',';
  first_ = false;
  appendString(out_, key);
  out_ += ':';
}

std::string Codec<std::string>::read(const EngineJSON& value, const std::string& path) {
  const std::string* text = value.stringPayload();
  if (text == nullptr) failTypeMismatch(path, "a string");
  return *text;
}

bool Codec<bool>::read(const EngineJSON& value, const std::string& path) {
  const bool* flag = value.boolPayload();
  if (flag == nullptr) failTypeMismatch(path, "a Boolean");
  return *flag;
}

std::int64_t Codec<std::int64_t>::read(const EngineJSON& value, const std::string& path) {
  const std::int64_t* integer = value.integerPayload();
  if (integer == nullptr) failTypeMismatch(path, "a whole number within the 64-bit range");
  return *integer;
}

double Codec<double>::read(const EngineJSON& value, const std::string& path) {
  // A whole number has an integer payload, so 3 must be accepted here as 3.0 before the decimal
  // payload is tried.
  if (const std::int64_t* integer = value.integerPayload()) return static_cast<double>(*integer);
  if (const ExactDecimal* decimal = value.decimalPayload()) return decimal->nearestDouble();
  failTypeMismatch(path, "a number");
}

void Codec<double>::write(double value, std::string& out) {
  if (!std::isfinite(value)) throw EngineJSON::EncodingError("A number is not finite.");
  // The shortest round-trip form of a double takes at most 24 characters, so the buffer always
  // suffices and the result's error code needs no check.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

} // namespace zelvora::RecordJSON
