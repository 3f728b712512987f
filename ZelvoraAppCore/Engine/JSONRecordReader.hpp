#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// Reads one JSON object as the fields of a record, the way the application decodes its files
// and web answers: a required member must be there with its type, an optional one may be missing
// or null, and members the record does not know are ignored. Each failure is an
// EngineJSON::DecodingError that names the member's path.
class JSONRecordReader {
public:
  // Throws when the value is not an object; path names it in messages ("" for the document).
  explicit JSONRecordReader(const EngineJSON& value, std::string path = "");

  std::string string(std::string_view key) const;
  std::int64_t integer(std::string_view key) const;
  bool boolean(std::string_view key) const;
  // An integer or a decimal, as the nearest double.
  double number(std::string_view key) const;
  const EngineJSON::Array& array(std::string_view key) const;
  // An array whose every element is a string.
  std::vector<std::string> strings(std::string_view key) const;
  // Any value but null, for a nested reader.
  const EngineJSON& value(std::string_view key) const;
  // Any value, null included; only a missing member fails.
  const EngineJSON& anyValue(std::string_view key) const;
  // Any value; missing or null gives nothing.
  std::optional<EngineJSON> optionalValue(std::string_view key) const;
  // Missing or null gives nothing; anything else must be a string.
  std::optional<std::string> optionalString(std::string_view key) const;

  // The path of a member or an array element below this record, for nested readers.
  std::string pathOf(std::string_view key) const;
  std::string pathOf(std::string_view key, std::size_t index) const;

private:
  [[noreturn]] void mismatch(std::string_view key, const char* expected) const;

  const EngineJSON::Object* object_;
  std::string path_;
};

} // namespace zelvora
