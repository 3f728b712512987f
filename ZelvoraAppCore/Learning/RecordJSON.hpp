#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The strict JSON form of the learning and account records. Reading looks keys up in an object
// and ignores keys it does not know; a required key that is missing or null, or any value of the
// wrong type (a number where a text is expected, 2.5 where an integer is), fails the whole
// decoding with an EngineJSON::DecodingError naming the path of the offending value. An optional
// key that is missing or null reads as absent. Writing puts the keys in the order the record
// writes them and leaves absent optionals out, never writing null.
namespace RecordJSON {

// How one type is read and written. Records provide
//   static T readJSON(const ObjectReader&);
//   void writeJSON(ObjectWriter&) const;
template <class T>
struct Codec;

class ObjectReader;
class ObjectWriter;

template <class T>
concept Record = requires(const T& value, const ObjectReader& reader, ObjectWriter& writer) {
  { T::readJSON(reader) } -> std::same_as<T>;
  value.writeJSON(writer);
};

// A record that is only ever read (answers of a web service).
template <class T>
concept ReadableRecord = requires(const ObjectReader& reader) {
  { T::readJSON(reader) } -> std::same_as<T>;
};

[[noreturn]] void failTypeMismatch(const std::string& path, std::string_view expected);

// A description of where a value sits: "chapters[0].sections[2].title"; the root is "the top level".
std::string describePath(const std::string& path);

// Appends the JSON text of a string (escaped; EngineJSON::EncodingError for invalid UTF-8).
void appendString(std::string& out, std::string_view text);

class ObjectReader {
public:
  // Fails unless value is an object.
  ObjectReader(const EngineJSON& value, std::string path);

  template <class T>
  T required(std::string_view key) const {
    const EngineJSON& value = present(key);
    return Codec<T>::read(value, childPath(key));
  }

  template <class T>
  std::optional<T> optional(std::string_view key) const {
    const EngineJSON* value = object_.member(key);
    if (value == nullptr || value->isNull()) return std::nullopt;
    return Codec<T>::read(*value, childPath(key));
  }

  const std::string& path() const { return path_; }

private:
  const EngineJSON& present(std::string_view key) const;
  std::string childPath(std::string_view key) const;

  const EngineJSON& object_;
  std::string path_;
};

class ObjectWriter {
public:
  explicit ObjectWriter(std::string& out) : out_(out) {}

  template <class T>
  void field(std::string_view key, const T& value) {
    appendKey(key);
    Codec<T>::write(value, out_);
  }

  template <class T>
  void optionalField(std::string_view key, const std::optional<T>& value) {
    if (value) field(key, *value);
  }

private:
  void appendKey(std::string_view key);

  std::string& out_;
  bool first_ = true;
};

template <>
struct Codec<std::string> {
  static std::string read(const EngineJSON& value, const std::string& path);
  static void write(const std::string& value, std::string& out) { appendString(out, value); }
};

template <>
struct Codec<bool> {
  static bool read(const EngineJSON& value, const std::string& path);
  static void write(bool value, std::string& out) { out += value ? "true" : "false"; }
};

template <>
struct Codec<std::int64_t> {
  static std::int64_t read(const EngineJSON& value, const std::string& path);
  static void write(std::int64_t value, std::string& out) { out += std::to_string(value); }
};

// Any JSON number reads as the nearest double; writing takes the shortest text that reads back
// (EngineJSON::EncodingError for an infinity or NaN).
template <>
struct Codec<double> {
  static double read(const EngineJSON& value, const std::string& path);
  static void write(double value, std::string& out);
};

// Any JSON value, kept as it was read (a null only reaches here inside an array or object).
template <>
struct Codec<EngineJSON> {
  static EngineJSON read(const EngineJSON& value, const std::string&) { return value; }
  static void write(const EngineJSON& value, std::string& out) { out += value.encode(); }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::vector<T> read(const EngineJSON& value, const std::string& path) {
    const EngineJSON::Array* array = value.arrayPayload();
    if (array == nullptr) failTypeMismatch(path, "an array");
    std::vector<T> result;
    result.reserve(array->size());
    for (std::size_t index = 0; index < array->size(); ++index)
      result.push_back(Codec<T>::read((*array)[index], path + "[" + std::to_string(index) + "]"));
    return result;
  }
  static void write(const std::vector<T>& value, std::string& out) {
    out += '[';
    for (std::size_t index = 0; index < value.size(); ++index) {
      if (index > 0) out += ',';
      Codec<T>::write(value[index], out);
    }
    out += ']';
  }
};

template <class T>
struct Codec<std::map<std::string, T>> {
  static std::map<std::string, T> read(const EngineJSON& value, const std::string& path) {
    const EngineJSON::Object* object = value.objectPayload();
    if (object == nullptr) failTypeMismatch(path, "an object");
    std::map<std::string, T> result;
    for (const auto& [key, member] : *object)
      result.emplace(key, Codec<T>::read(member, path.empty() ? key : path + "." + key));
    return result;
  }
  static void write(const std::map<std::string, T>& value, std::string& out) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value) {
      if (!first) out += ',';
      first = false;
      appendString(out, key);
      out += ':';
      Codec<T>::write(member, out);
    }
    out += '}';
  }
};

template <ReadableRecord T>
struct Codec<T> {
  static T read(const EngineJSON& value, const std::string& path) { return T::readJSON(ObjectReader(value, path)); }
  static void write(const T& value, std::string& out) {
    out += '{';
    ObjectWriter writer(out);
    value.writeJSON(writer);
    out += '}';
  }
};

// Decodes a value of type T from JSON bytes; malformed JSON fails as EngineJSON::decode does.
template <class T>
T decode(std::string_view bytes) {
  return Codec<T>::read(EngineJSON::decode(bytes), std::string());
}

// Decodes a value of type T from a JSON value already read.
template <class T>
T decodeValue(const EngineJSON& value) {
  return Codec<T>::read(value, std::string());
}

// Compact JSON text of the value.
template <class T>
std::string encode(const T& value) {
  std::string out;
  Codec<T>::write(value, out);
  return out;
}

} // namespace RecordJSON
} // namespace zelvora
