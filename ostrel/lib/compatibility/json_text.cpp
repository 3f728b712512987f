#include "compatibility/json_text.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Json_text {

namespace {

// Deepest nesting of a text already known to be valid JSON.
int nesting_depth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<std::string> parse(std::string_view line, document& into) {
  // The reader stops at a zero byte as if the text ended there; JSON never holds one raw.
  if (auto zero = line.find('\0'); zero != std::string_view::npos) {
    into.SetNull();
    return "JSON parse error at offset " + std::to_string(zero) + ": Invalid zero byte.";
  }
  into.Parse<rapidjson::kParseIterativeFlag>(line.data(), line.size());
  if (into.HasParseError()) {
    return "JSON parse error at offset " + std::to_string(into.GetErrorOffset()) + ": " +
           rapidjson::GetParseError_En(into.GetParseError());
  }
  if (nesting_depth(line) > max_depth) {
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
