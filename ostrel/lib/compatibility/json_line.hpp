#pragma once
// One document a line on standard output, as the engines answer: compact JSON, a line feed and a
// flush; a failed write throws. With a value, the value's JSON is written, as it is encoded, in
// the place of the document's last value, a null (the value of a response's returned outcome),
// so that a large answer never exists a second time as a document.

#include <rapidjson/filewritestream.h>
#include <rapidjson/writer.h>

#include <functional>
#include <string_view>

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_text.hpp"

namespace Json_line {

// The writer of a line's value: rapidjson's, but a long text that needs no escape goes out in
// one piece, the bytes rapidjson would write without passing them through its buffer one at a
// time.
class writer : public rapidjson::Writer<rapidjson::FileWriteStream> {
 public:
  using Writer::Writer;
  bool String(const char* text, rapidjson::SizeType length, bool copy = false);
  // A string value whose text needs no escape (base64, digits), handed over a piece at a time
  // by `pieces`, which is given the function that writes one: the whole text never exists.
  void unescaped_string(const std::function<void(const std::function<void(std::string_view)>&)>& pieces);
};

void write(const Json_text::value& document, const Canonical_value::t* value = nullptr);
// The same with the value written by `value`, which hands the writer the value's events.
void write(const Json_text::value& document, const std::function<void(writer&)>& value);

}  // namespace Json_line
