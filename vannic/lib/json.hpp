#pragma once
// JSON documents of the protocol: reading one line into a document (iteratively, with a bound
// on nesting so that no input can exhaust the stack), member lookup, compact writing, and small
// builders for the objects and arrays that the operations answer with.

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Vannic::Json {

using Value = rapidjson::Value;
using Document = rapidjson::Document;
using Allocator = Document::AllocatorType;

// Deepest nesting of arrays and objects a request may have. Every document of the protocol
// is far shallower; anything deeper is refused as malformed.
inline constexpr int max_depth = 256;

struct Syntax_error {
  std::string message;
};

// Reads one JSON text. The whole text must be one value (surrounding whitespace allowed) in
// valid UTF-8.
std::variant<Document, Syntax_error> parse(std::string_view text);

// The compact text of a value: no whitespace between tokens.
std::string to_string(const Value& value, std::size_t initial_capacity = 256);

// The value of the first member with this key when `value` is an object; nothing otherwise.
const Value* member(const Value& value, std::string_view key);

// The string when `value` is a JSON string.
std::optional<std::string_view> as_string(const Value* value);

inline Value null() { return Value(rapidjson::kNullType); }
Value string(std::string_view text, Allocator& allocator);
inline Value boolean(bool b) { return Value(b); }
inline Value integer(std::int64_t n) { return Value(static_cast<int64_t>(n)); }
inline Value copy(const Value& value, Allocator& allocator) { return Value(value, allocator); }

// An object under construction; members keep the order in which they are added. Keys are
// string literals (or otherwise outlive the document). The object is made at `take`, with room
// for exactly its members.
class Object {
 public:
  explicit Object(Allocator& allocator) : allocator_(allocator) {}
  Object& add(const char* key, Value value);
  Object& add(const char* key, std::string_view text) { return add(key, string(text, allocator_)); }
  Object& add(const char* key, const std::string& text) { return add(key, std::string_view(text)); }
  Object& add(const char* key, const char* text) { return add(key, std::string_view(text)); }
  Object& add(const char* key, bool b) { return add(key, boolean(b)); }
  Object& add(const char* key, int n) { return add(key, integer(n)); }
  Object& add(const char* key, std::int64_t n) { return add(key, integer(n)); }
  Object& add(const char* key, std::size_t n) { return add(key, integer(static_cast<std::int64_t>(n))); }
  // The text, or null when there is none.
  Object& add(const char* key, const std::optional<std::string>& text);
  Object& add(const char* key, std::optional<std::string_view> text);
  Object& add(const char* key, std::optional<bool> b);
  Value take();
  Allocator& allocator() { return allocator_; }

 private:
  Allocator& allocator_;
  std::vector<std::pair<const char*, Value>> members_;
};

// An array under construction, made at `take` with room for exactly its elements.
class Array {
 public:
  explicit Array(Allocator& allocator) : allocator_(allocator) {}
  Array& push(Value value) {
    elements_.push_back(std::move(value));
    return *this;
  }
  Array& push(std::string_view text) { return push(string(text, allocator_)); }
  Value take();

 private:
  Allocator& allocator_;
  std::vector<Value> elements_;
};

// An array of strings.
template <class Range>
Value strings(const Range& range, Allocator& allocator) {
  Array array(allocator);
  for (const auto& s : range) array.push(std::string_view(s));
  return array.take();
}

// An array of `encode(element)` for every element, in order.
template <class Range, class Encode>
Value array_of(const Range& range, Allocator& allocator, Encode&& encode) {
  Array array(allocator);
  for (const auto& element : range) array.push(encode(element));
  return array.take();
}

}  // namespace Vannic::Json
