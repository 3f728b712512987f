#pragma once
// JSON documents of the protocol: reading one line into a document (iteratively, with a bound
// on nesting so that no input can exhaust the stack), member lookup, compact writing, and small
// builders for the objects and arrays that the operations answer with.

#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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

// Where compact text goes: through a buffer to a string, a file descriptor or a function of the
// caller's, so that an answer can be written while it is made instead of being held whole.
// The stream interface is the one the writer below expects.
class Output {
 public:
  using Ch = char;
  using Drain = void (*)(void* target, const char* data, std::size_t size);

  Output(Drain drain, void* target);
  // Appends to the string.
  explicit Output(std::string& text);
  // Writes to the open descriptor (standard output: 1); a write error is a system error.
  explicit Output(int descriptor);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Put(char c) {
    if (position_ == end_) drain_buffer();
    *position_++ = c;
  }
  void write(std::string_view text);
  // Makes room for `count` characters, which `put_unsafe` then writes unchecked.
  void reserve(std::size_t count) {
    if (static_cast<std::size_t>(end_ - position_) < count) make_room(count);
  }
  void put_unsafe(char c) { *position_++ = c; }
  void write_unsafe(const char* data, std::size_t size) {
    std::memcpy(position_, data, size);
    position_ += size;
  }
  // Hands everything buffered on to the target.
  void Flush();
  // Bytes given to this output so far, buffered ones included.
  std::uint64_t size() const { return drained_ + static_cast<std::uint64_t>(position_ - buffer_.get()); }

 private:
  void drain_buffer();
  void make_room(std::size_t count);
  Drain drain_;
  void* target_;
  int descriptor_ = -1;
  std::unique_ptr<char[]> buffer_;
  char* position_;
  char* end_;
  std::uint64_t drained_ = 0;
};

}  // namespace Vannic::Json

// The writer reserves room for each token and then writes it character by character.
namespace rapidjson {
template <>
inline void PutReserve<Vannic::Json::Output>(Vannic::Json::Output& output, size_t count) {
  output.reserve(count);
}
template <>
inline void PutUnsafe<Vannic::Json::Output>(Vannic::Json::Output& output, char c) {
  output.put_unsafe(c);
}
}  // namespace rapidjson

namespace Vannic::Json {

// The compact writer. Strings that need no escape, as identifiers and numbers nearly always are,
// are copied whole instead of character by character.
class Writer : public rapidjson::Writer<Output> {
 public:
  using Base = rapidjson::Writer<Output>;
  explicit Writer(Output& output) : Base(output) {}

  bool String(const char* text, rapidjson::SizeType length, bool copy = false) {
    if (!plain(text, length)) return Base::String(text, length, copy);
    Prefix(rapidjson::kStringType);
    os_->reserve(std::size_t{length} + 2);
    os_->put_unsafe('"');
    os_->write_unsafe(text, length);
    os_->put_unsafe('"');
    return EndValue(true);
  }
  bool String(const char* text) { return String(text, static_cast<rapidjson::SizeType>(std::strlen(text))); }
  bool Key(const char* text, rapidjson::SizeType length, bool copy = false) { return String(text, length, copy); }
  bool Key(const char* text) { return String(text); }
  Output& output() { return *os_; }

 private:
  // No control character, quote or backslash: the text stands as it is.
  static bool plain(const char* text, rapidjson::SizeType length) {
    for (rapidjson::SizeType i = 0; i < length; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x20 || c == '"' || c == '\\') return false;
    }
    return true;
  }
};

// The value's compact text, then a newline, written and flushed.
void write_line(const Value& value, Output& output);

// The value of the first member with this key when `value` is an object; nothing otherwise.
const Value* member(const Value& value, std::string_view key);

// The string when `value` is a JSON string.
std::optional<std::string_view> as_string(const Value* value);

inline Value null() { return Value(rapidjson::kNullType); }
Value string(std::string_view text, Allocator& allocator);
inline Value boolean(bool b) { return Value(b); }
inline Value integer(std::int64_t n) { return Value(static_cast<int64_t>(n)); }
inline Value copy(const Value& value, Allocator& allocator) { return Value(value, allocator); }

// Writing a value token by token to a handler: the compact writer, or a document being built
// (which copies the strings it is given).
namespace Sax {

template <class Handler>
void string(Handler& handler, std::string_view text) {
  handler.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
}

// One value: null, a boolean, an integer, a text, a text or null (a pointer), or anything a
// function writes when called.
template <class Handler, class V>
void value(Handler& handler, V&& v) {
  using T = std::decay_t<V>;
  if constexpr (std::is_same_v<T, std::nullptr_t>) {
    handler.Null();
  } else if constexpr (std::is_same_v<T, bool>) {
    handler.Bool(v);
  } else if constexpr (std::is_integral_v<T>) {
    handler.Int64(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_same_v<T, const std::string*> || std::is_same_v<T, std::string*>) {
    if (v != nullptr)
      string(handler, std::string_view(*v));
    else
      handler.Null();
  } else if constexpr (std::is_convertible_v<V, std::string_view>) {
    string(handler, std::string_view(v));
  } else {
    v();
  }
}

template <class Handler>
void members(Handler&) {}

template <class Handler, class V, class... Rest>
void members(Handler& handler, std::string_view key, V&& v, Rest&&... rest) {
  handler.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()), false);
  value(handler, std::forward<V>(v));
  members(handler, std::forward<Rest>(rest)...);
}

// An object from its keys (string literals) and values, alternating: object(h, "kind", "stop").
template <class Handler, class... Members>
void object(Handler& handler, Members&&... keys_and_values) {
  static_assert(sizeof...(Members) % 2 == 0, "keys and values alternate");
  handler.StartObject();
  members(handler, std::forward<Members>(keys_and_values)...);
  handler.EndObject(static_cast<rapidjson::SizeType>(sizeof...(Members) / 2));
}

// An array of `write(element)` for every element.
template <class Handler, class Range, class Write>
void array(Handler& handler, const Range& range, Write&& write) {
  handler.StartArray();
  rapidjson::SizeType count = 0;
  for (const auto& element : range) {
    write(element);
    ++count;
  }
  handler.EndArray(count);
}

}  // namespace Sax

// The value that `write` (a function of a handler) makes, built in `allocator`.
template <class Write>
Value build(Allocator& allocator, Write&& write) {
  Document builder(&allocator, 256);
  auto generate = [&](Document& target) {
    write(target);
    return true;
  };
  builder.Populate(generate);
  Value value;
  value.Swap(builder);
  return value;
}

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
