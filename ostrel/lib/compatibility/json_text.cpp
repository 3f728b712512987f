/*
 * Reads a JSON text into a rapidjson document, and prints, builds, copies and inspects values.
 * Both kinds of reading refuse a raw zero byte first, then run `read_document`, which passes the
 * reader's events through `bounded_handler` so that nesting is counted while the document grows.
 * Success answers nothing; failure answers the reason and leaves the document null. Strings read
 * in place still point into the caller's text until `owned_copy` duplicates them.
 */
#include "compatibility/json_text.hpp"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace Json_text {

namespace {

// Hands a reader's events on to the document being built, up to the nesting bound.
class bounded_handler {
 public:
  explicit bounded_handler(document& into) : into_(into) {}
  const depth_bound& depth() const { return depth_; }

  bool Null() { return into_.Null(); }
  bool Bool(bool b) { return into_.Bool(b); }
  bool Int(int i) { return into_.Int(i); }
  bool Uint(unsigned i) { return into_.Uint(i); }
  bool Int64(int64_t i) { return into_.Int64(i); }
  bool Uint64(uint64_t i) { return into_.Uint64(i); }
  bool Double(double d) { return into_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType length, bool copy) { return into_.RawNumber(s, length, copy); }
  // `copy` has to pass through unchanged: when reading in place the reader gives false, and the
  // document then points at the text instead of allocating.
  bool String(const char* s, rapidjson::SizeType length, bool copy) { return into_.String(s, length, copy); }
  bool Key(const char* s, rapidjson::SizeType length, bool copy) { return into_.Key(s, length, copy); }
  // The level is counted before the document hears of it: the 1001st open array or object returns
  // false, which stops the reader, and is never started in the document.
  bool StartObject() { return depth_.enter() && into_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) { depth_.leave(); return into_.EndObject(members); }
  bool StartArray() { return depth_.enter() && into_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) { depth_.leave(); return into_.EndArray(elements); }

 private:
  document& into_;
  depth_bound depth_;
};

}  // namespace

namespace {

std::optional<std::string> zero_byte_error(std::string_view line, document& into) {
  // The reader stops at a zero byte as if the text ended there; JSON never holds one raw.
  const auto zero = line.find('\0');
  if (zero == std::string_view::npos) return std::nullopt;
  into.SetNull();
  return "JSON parse error at offset " + std::to_string(zero) + ": Invalid zero byte.";
}

// The document is built from the reader's events, so that a line nesting too deeply is refused
// where it passes the bound, before the rest of it is read.
template <unsigned flags, class Stream>
std::optional<std::string> read_document(Stream& input, document& into) {
  rapidjson::ParseResult result;
  depth_bound depth;
  // `Populate` takes the finished root only when this returns true. The result and the depth are
  // kept outside because the handler and the reader end with the call.
  auto read = [&](document& d) {
    bounded_handler handler(d);
    rapidjson::Reader reader;
    result = reader.Parse<flags | rapidjson::kParseIterativeFlag>(input, handler);
    depth = handler.depth();
    return !result.IsError();
  };
  into.Populate(read);
  if (result.IsError()) {
    // After a failed reading `Populate` leaves the document's earlier value in place, so a reused
    // document would still show the previous line.
    into.SetNull();
    return parse_failure(result, depth);
  }
  return std::nullopt;
}

}  // namespace

std::string parse_failure(const rapidjson::ParseResult& result, const depth_bound& depth) {
  // A refusal by the handler arrives as the reader's general termination error, so the depth
  // decides first which reason is given.
  return "JSON parse error at offset " + std::to_string(result.Offset()) + ": " +
         (depth.too_deep() ? "Nesting deeper than " + std::to_string(max_depth) + " levels."
                           : std::string(rapidjson::GetParseError_En(result.Code())));
}

std::optional<std::string> parse(std::string_view line, document& into) {
  if (auto error = zero_byte_error(line, into)) return error;
  rapidjson::MemoryStream bytes(line.data(), line.size());
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(bytes);
  return read_document<rapidjson::kParseNoFlags>(input, into);
}

std::optional<std::string> parse_in_place(std::string& line, document& into) {
  // A string's data is followed by a zero byte, which the span form needs because its stream has
  // no length to stop at.
  return parse_in_place(std::span<char>(line.data(), line.size()), into);
}

std::optional<std::string> parse_in_place(std::span<char> line, document& into) {
  if (auto error = zero_byte_error(std::string_view(line.data(), line.size()), into)) return error;
  rapidjson::InsituStringStream input(line.data());
  return read_document<rapidjson::kParseInsituFlag>(input, into);
}

std::string print(const value& v) {
  text_buffer buffer;
  writer out(buffer);
  v.Accept(out);
  return std::string(buffer.GetString(), buffer.GetSize());
}

value string(std::string_view text, allocator& a) {
  return value(text.data(), static_cast<rapidjson::SizeType>(text.size()), a);
}

// rapidjson's own copy goes on pointing at strings the value does not own, so arrays and objects
// are rebuilt item by item and names are copied too. Recurses once per nesting level.
value owned_copy(const value& v, allocator& a) {
  if (v.IsString()) return string({v.GetString(), v.GetStringLength()}, a);
  if (v.IsArray()) {
    value out(rapidjson::kArrayType);
    for (const value& item : v.GetArray()) out.PushBack(owned_copy(item, a), a);
    return out;
  }
  if (v.IsObject()) {
    value out(rapidjson::kObjectType);
    for (const auto& member : v.GetObject()) {
      out.AddMember(owned_copy(member.name, a), owned_copy(member.value, a), a);
    }
    return out;
  }
  return value(v, a);
}

const value* field(const value& v, std::string_view name) {
  if (!v.IsObject()) return nullptr;
  for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
    if (std::string_view(it->name.GetString(), it->name.GetStringLength()) == name) {
      return &it->value;
    }
  }
  return nullptr;
}

bool is_integer(const value& v) {
  // So 4611686018427387903 passes and 4611686018427387904 does not, although it still fits an
  // int64_t.
  constexpr int64_t limit = int64_t(1) << 62;  // 63-bit signed: -2^62 .. 2^62 - 1
  return v.IsInt64() && v.GetInt64() >= -limit && v.GetInt64() < limit;
}

}  // namespace Json_text
