#pragma once
// JSON documents as the protocols read and write them: one compact document per line.
// Parsing is iterative (no recursion on nesting) and keeps object fields in order, duplicates
// included; integers stay apart from other numbers.

#include <rapidjson/document.h>
#include <rapidjson/error/error.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Json_text {

using value = rapidjson::Value;
using document = rapidjson::Document;
using allocator = rapidjson::Document::AllocatorType;

// Deepest array/object nesting a request line may have.
inline constexpr int max_depth = 1000;

// The nesting of a reader's arrays and objects: `enter` refuses the level past `max_depth`, so
// that a handler returning its answer stops the reader there, before the rest is read or built.
class depth_bound {
 public:
  bool enter() {
    if (++depth_ <= max_depth) return true;
    too_deep_ = true;
    return false;
  }
  void leave() { --depth_; }
  int depth() const { return depth_; }
  bool too_deep() const { return too_deep_; }

 private:
  int depth_ = 0;
  bool too_deep_ = false;
};

// The reason a reader stopped: where, and why the text is not JSON or that it nests too deeply.
std::string parse_failure(const rapidjson::ParseResult& result, const depth_bound& depth);

// Parses exactly one JSON document. On failure returns the reason (where and why the text is
// not JSON, or that it nests too deeply).
std::optional<std::string> parse(std::string_view line, document& into);
// The same, without copying the document's strings: they stay in `line`, which the reading
// changes and which must outlive the document.
std::optional<std::string> parse_in_place(std::string& line, document& into);
// The same for a text followed by a zero byte.
std::optional<std::string> parse_in_place(std::span<char> line, document& into);

// Compact text as the writer writes it: no whitespace, standard escapes only, UTF-8 passed
// through. The buffer grows in place (a large one by remapping its pages, not by copying them).
using text_buffer = rapidjson::StringBuffer;
using writer = rapidjson::Writer<text_buffer>;
std::string print(const value& v);

// A JSON string value holding a copy of the text.
value string(std::string_view text, allocator& a);

// A copy that owns all its strings, also those that a document read in place keeps in its text.
value owned_copy(const value& v, allocator& a);

// The first field of that name in an object, or nullptr (also when v is not an object).
const value* field(const value& v, std::string_view name);

// True for a number written without fraction or exponent that fits 63 bits signed.
bool is_integer(const value& v);

}  // namespace Json_text
