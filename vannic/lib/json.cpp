/*
 * Parses text into RapidJSON documents, writes values through a buffered output, and builds
 * objects and arrays. In parsing, the reader's events pass through a guard that counts open
 * containers before they reach the document, and errors come back as a value, not an exception. In
 * writing, bytes gather in one buffer that a drain function empties into a string or a file
 * descriptor, so bytes reach the target only when room runs out or on a flush. The builders
 * collect values first and make the RapidJSON value in one step, which leaves them empty.
 */
#include "json.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Vannic::Json {

namespace {

// Forwards every parse event to the document and stops the reader once nesting goes deeper
// than `max_depth`.
class Depth_guard {
 public:
  explicit Depth_guard(Document& document) : document_(document) {}
  bool too_deep() const { return too_deep_; }

  bool Null() { return document_.Null(); }
  bool Bool(bool b) { return document_.Bool(b); }
  bool Int(int i) { return document_.Int(i); }
  bool Uint(unsigned u) { return document_.Uint(u); }
  bool Int64(int64_t i) { return document_.Int64(i); }
  bool Uint64(uint64_t u) { return document_.Uint64(u); }
  bool Double(double d) { return document_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return document_.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return document_.String(s, n, copy); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return document_.Key(s, n, copy); }
  bool StartObject() { return enter() && document_.StartObject(); }
  // Leaving a container gives its level back, so depth_ counts open containers only: "[[],[]]"
  // reaches 2, not 3.
  bool EndObject(rapidjson::SizeType n) { --depth_; return document_.EndObject(n); }
  bool StartArray() { return enter() && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType n) { --depth_; return document_.EndArray(n); }

 private:
  // Exactly max_depth open containers are accepted. Returning false makes the reader stop, and the
  // callers' && keeps the refused start event from the document.
  bool enter() {
    if (++depth_ <= max_depth) return true;
    too_deep_ = true;
    return false;
  }
  Document& document_;
  int depth_ = 0;
  bool too_deep_ = false;
};

// The iterative parser uses no call stack per nesting level. Encoding validation turns malformed
// UTF-8 into a parse error.
constexpr unsigned parse_flags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseFullPrecisionFlag;

}  // namespace

std::variant<Document, Syntax_error> parse(std::string_view text) {
  // The reader takes a zero byte for the end of its input, which would let a line with one pass as
  // the document before it.
  if (const auto zero = text.find('\0'); zero != std::string_view::npos)
    return Syntax_error{"Invalid zero byte. (at byte " + std::to_string(zero) + ")"};
  Document document;
  rapidjson::ParseResult result;
  bool too_deep = false;
  // Populate takes the built value only when this returns true. The result and the depth flag are
  // kept outside because the guard and the reader end with the call.
  auto generate = [&](Document& target) {
    Depth_guard guard(target);
    // The length is passed along, so `text` need not end in a zero byte.
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(stream);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>> reader;
    result = reader.Parse<parse_flags>(input, guard);
    too_deep = guard.too_deep();
    return !result.IsError();
  };
  document.Populate(generate);
  // Tested first: a stop by the guard is also an error to the reader, and would otherwise be
  // reported with its general message about termination.
  if (too_deep) return Syntax_error{"Nesting deeper than " + std::to_string(max_depth) + " levels."};
  if (result.IsError()) {
    return Syntax_error{std::string(rapidjson::GetParseError_En(result.Code())) + " (at byte " +
                        std::to_string(result.Offset()) + ")"};
  }
  return document;
}

std::string to_string(const Value& value, std::size_t initial_capacity) {
  rapidjson::StringBuffer buffer(nullptr, initial_capacity);
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {

constexpr std::size_t output_buffer_size = 1 << 16;

void append_to_string(void* target, const char* data, std::size_t size) { static_cast<std::string*>(target)->append(data, size); }

void write_to_descriptor(void* target, const char* data, std::size_t size) {
  const int descriptor = *static_cast<const int*>(target);
  // write may accept only part of the data: if 4096 of 65536 bytes go out, the loop goes on with
  // the remaining 61440. An interrupted call has written nothing and is repeated.
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "write");
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace

// position_ and end_ are computed from buffer_, so the class must declare buffer_ before them;
// initialisers run in declaration order.
Output::Output(Drain drain, void* target)
    : drain_(drain), target_(target), buffer_(new char[output_buffer_size]), position_(buffer_.get()),
      end_(buffer_.get() + output_buffer_size) {}

Output::Output(std::string& text) : Output(append_to_string, &text) {}

// The target is the address of this object's own descriptor_, so it holds only while the object
// stays in place. The number is filled in afterwards, before anything can drain.
Output::Output(int descriptor) : Output(write_to_descriptor, &descriptor_) { descriptor_ = descriptor; }

void Output::drain_buffer() {
  const auto size = static_cast<std::size_t>(position_ - buffer_.get());
  // Reset before the drain runs, so if that throws, the buffer already counts as empty and the
  // same bytes are not sent twice.
  position_ = buffer_.get();
  drained_ += size;
  if (size > 0) drain_(target_, buffer_.get(), size);
}

// Afterwards at least `count` bytes are free at position_. Draining comes first because replacing
// the buffer discards what it holds; a larger buffer is then kept.
void Output::make_room(std::size_t count) {
  drain_buffer();
  if (static_cast<std::size_t>(end_ - buffer_.get()) < count) {
    buffer_.reset(new char[count]);
    position_ = buffer_.get();
    end_ = buffer_.get() + count;
  }
}

void Output::write(std::string_view text) {
  if (text.size() <= static_cast<std::size_t>(end_ - position_)) {
    std::memcpy(position_, text.data(), text.size());
    position_ += text.size();
    return;
  }
  // Text that does not fit goes straight to the target, after the buffered bytes so that the order
  // holds. With 536 bytes free, a text of 1000 drains the buffer and then itself, leaving the
  // buffer empty.
  drain_buffer();
  drained_ += text.size();
  drain_(target_, text.data(), text.size());
}

void Output::Flush() { drain_buffer(); }

void write_line(const Value& value, Output& output) {
  Writer writer(output);
  value.Accept(writer);
  output.Put('\n');
  // The newline goes in after the value, so this flush is what sends the finished line on.
  output.Flush();
}

// A linear search in which the first of several equal keys wins. Lengths are compared before
// bytes, so a key containing a zero byte is matched in full. A value that is not an object has no
// members and gives null.
const Value* member(const Value& value, std::string_view key) {
  if (!value.IsObject()) return nullptr;
  for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
    const Value& name = it->name;
    if (name.GetStringLength() == key.size() && std::memcmp(name.GetString(), key.data(), key.size()) == 0) {
      return &it->value;
    }
  }
  return nullptr;
}

// Null is accepted so that the result of member can be passed in directly; absent and wrongly
// typed then look the same. The view points into the value.
std::optional<std::string_view> as_string(const Value* value) {
  if (value == nullptr || !value->IsString()) return std::nullopt;
  return std::string_view(value->GetString(), value->GetStringLength());
}

Value string(std::string_view text, Allocator& allocator) {
  return Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// Only the pointer to the key is kept, and take does not copy the characters either, so the key
// must outlive the finished value, as a string literal does.
Object& Object::add(const char* key, Value value) {
  members_.emplace_back(key, std::move(value));
  return *this;
}

// The document's own reader interface makes objects of exactly the size given at their end;
// the members' values are moved in afterwards.
Value Object::take() {
  // Room for a key and a value per member plus the object itself: 7 values for 3 members. Sharing
  // allocator_ lets the members outlast this temporary document.
  Document builder(&allocator_, sizeof(Value) * (2 * members_.size() + 1));
  auto generate = [&](Document& target) {
    target.StartObject();
    for (const auto& member : members_) {
      target.Key(member.first, static_cast<rapidjson::SizeType>(std::strlen(member.first)), false);
      target.Null();
    }
    return target.EndObject(static_cast<rapidjson::SizeType>(members_.size()));
  };
  builder.Populate(generate);
  // The slots stand in the order of members_, so each null placeholder is replaced by the value
  // added under its key.
  auto slot = builder.MemberBegin();
  for (auto& member : members_) (slot++)->value = member.second;  // moves
  members_.clear();
  Value object;
  object.Swap(builder);
  return object;
}

Value Array::take() {
  Value array(rapidjson::kArrayType);
  // Reserving the exact count means that PushBack never has to grow the array.
  array.Reserve(static_cast<rapidjson::SizeType>(elements_.size()), allocator_);
  for (Value& element : elements_) array.PushBack(element, allocator_);
  elements_.clear();
  return array;
}

// An empty optional is written as an explicit null, so the key is present either way.
Object& Object::add(const char* key, const std::optional<std::string>& text) {
  return add(key, text ? string(*text, allocator_) : null());
}

Object& Object::add(const char* key, std::optional<std::string_view> text) {
  return add(key, text ? string(*text, allocator_) : null());
}

Object& Object::add(const char* key, std::optional<bool> b) { return add(key, b ? boolean(*b) : null()); }

}  // namespace Vannic::Json
