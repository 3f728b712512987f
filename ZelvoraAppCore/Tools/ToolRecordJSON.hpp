#pragma once

#include <string>
#include <string_view>

#include "Engine/EngineJSON.hpp"

namespace zelvora::ToolRecordJSON {

// Readers of the JSON form of the tool records. A record is an object with one key per field;
// an optional field may be absent or null, a required one must be present, not null and of its
// own JSON type. Every failure throws EngineJSON::DecodingError naming the key.

const EngineJSON::Object& object(const EngineJSON& value, std::string_view record);
const EngineJSON& required(const EngineJSON::Object& object, std::string_view key);
// Nothing when the key is absent or holds null.
const EngineJSON* optional(const EngineJSON::Object& object, std::string_view key);

std::string string(const EngineJSON& value, std::string_view key);
bool boolean(const EngineJSON& value, std::string_view key);
double number(const EngineJSON& value, std::string_view key);
const EngineJSON::Array& array(const EngineJSON& value, std::string_view key);

// A double as a JSON number (an integer when it is whole and fits); throws
// EngineJSON::EncodingError for infinities and NaN, which JSON cannot hold.
EngineJSON number(double value);

} // namespace zelvora::ToolRecordJSON
