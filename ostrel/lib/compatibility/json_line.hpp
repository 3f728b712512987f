#pragma once
// One document a line on standard output, as the engines answer: compact JSON, a line feed and a
// flush; a failed write throws. With `value`, the value's canonical JSON is written, as it is
// encoded, in the place of the document's last value, a null (the value of a response's
// returned outcome), so that a large answer never exists a second time as a document.

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_text.hpp"

namespace Json_line {

void write(const Json_text::value& document, const Canonical_value::t* value = nullptr);

}  // namespace Json_line
