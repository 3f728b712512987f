#include "compatibility/json_text.hpp"

#include <algorithm>

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Json_text {

namespace {

// Hands a reader's events on to the document being built and keeps the deepest nesting seen.
class depth_keeping_handler {
 public:
  explicit depth_keeping_handler(document& into) : into_(into) {}
  int deepest() const { return deepest_; }

  bool Null() { return into_.Null(); }
  bool Bool(bool b) { return into_.Bool(b); }
  bool Int(int i) { return into_.Int(i); }
  bool Uint(unsigned i) { return into_.Uint(i); }
  bool Int64(int64_t i) { return into_.Int64(i); }
  bool Uint64(uint64_t i) { return into_.Uint64(i); }
  bool Double(double d) { return into_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType length, bool copy) { return into_.RawNumber(s, length, copy); }
  bool String(const char* s, rapidjson::SizeType length, bool copy) { return into_.String(s, length, copy); }
  bool Key(const char* s, rapidjson::SizeType length, bool copy) { return into_.Key(s, length, copy); }
  bool StartObject() { return enter() && into_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) { --depth_; return into_.EndObject(members); }
  bool StartArray() { return enter() && into_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) { --depth_; return into_.EndArray(elements); }

 private:
  bool enter() {
    deepest_ = std::max(deepest_, ++depth_);
    return true;
  }

  document& into_;
  int depth_ = 0;
  int deepest_ = 0;
};

}  // namespace

std::optional<std::string> parse(std::string_view line, document& into) {
  // The reader stops at a zero byte as if the text ended there; JSON never holds one raw.
  if (auto zero = line.find('\0'); zero != std::string_view::npos) {
    into.SetNull();
    return "JSON parse error at offset " + std::to_string(zero) + ": Invalid zero byte.";
  }
  // The document is built from the reader's events, so that its depth is known without a
  // second pass over the text.
  rapidjson::ParseResult result;
  int deepest = 0;
  auto read = [&](document& d) {
    depth_keeping_handler handler(d);
    rapidjson::MemoryStream bytes(line.data(), line.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(bytes);
    rapidjson::Reader reader;
    result = reader.Parse<rapidjson::kParseIterativeFlag>(input, handler);
    deepest = handler.deepest();
    return !result.IsError();
  };
  into.Populate(read);
  if (result.IsError()) {
    return "JSON parse error at offset " + std::to_string(result.Offset()) + ": " +
           rapidjson::GetParseError_En(result.Code());
  }
  if (deepest > max_depth) {
    into.SetNull();
    return "JSON parse error: the document nests deeper than " + std::to_string(max_depth) +
           " levels.";
  }
  return std::nullopt;
}

std::string print(const value& v) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  v.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

value string(std::string_view text, allocator& a) {
  return value(text.data(), static_cast<rapidjson::SizeType>(text.size()), a);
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
  constexpr int64_t limit = int64_t(1) << 62;  // 63-bit signed: -2^62 .. 2^62 - 1
  return v.IsInt64() && v.GetInt64() >= -limit && v.GetInt64() < limit;
}

}  // namespace Json_text
