#pragma once
// One document a line on standard output, as the engines answer: compact JSON, a line feed and a
// flush; a failed write throws. With a value, the value's JSON is written, as it is encoded, in
// the place of the document's last value, a null (the value of a response's returned outcome),
// so that a large answer never exists a second time as a document.

#include <rapidjson/writer.h>

#include <cstddef>
#include <functional>
#include <string_view>

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_text.hpp"

namespace Json_line {

// The buffer a line's value is written through to standard output, which also takes a run of
// bytes at once; a failed write throws.
class output_stream {
 public:
  using Ch = char;
  output_stream(char* buffer, std::size_t size) : buffer_(buffer), end_(buffer + size), at_(buffer) {}
  void Put(char c) {
    if (at_ == end_) Flush();
    *at_++ = c;
  }
  void append(std::string_view bytes);
  void Flush();

 private:
  char* buffer_;
  char* end_;
  char* at_;
};

// The writer of a line's value: rapidjson's, but a text that needs no escape (nearly all of
// them: identities, digits, tags) goes into the buffer in one piece rather than a byte at a
// time through the escape table, and a long one straight to the output.
class writer : public rapidjson::Writer<output_stream> {
 public:
  using Writer::Writer;
  bool String(const char* text, rapidjson::SizeType length, bool copy = false);
  bool Key(const char* text, rapidjson::SizeType length, bool copy = false) { return String(text, length, copy); }
  // A string value whose text needs no escape (base64, digits), handed over a piece at a time
  // by `pieces`, which is given the function that writes one: the whole text never exists.
  void unescaped_string(const std::function<void(const std::function<void(std::string_view)>&)>& pieces);
  // `count` values in a row, of one type, whose compact JSON texts the caller has made itself
  // (many small values written as text rather than event by event), joined by commas and handed
  // over a piece at a time by `pieces`, which is given the function that writes one.
  void raw_values(std::size_t count, rapidjson::Type type,
                  const std::function<void(const std::function<void(std::string_view)>&)>& pieces) {
    if (count == 0) return;
    Prefix(type);
    pieces([this](std::string_view piece) { os_->append(piece); });
    EndValue(true);
    level_stack_.template Top<Level>()->valueCount += count - 1;
  }
};

void write(const Json_text::value& document, const Canonical_value::t* value = nullptr);
// The same with the value written by `value`, which hands the writer the value's events.
void write(const Json_text::value& document, const std::function<void(writer&)>& value);

}  // namespace Json_line
