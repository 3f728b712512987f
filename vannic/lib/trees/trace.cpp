#include "trees/trace.hpp"

namespace Vannic::Trace {

rapidjson::Value string_value(std::string_view text, Allocator& allocator) {
  return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

rapidjson::Value optional_value(const std::optional<std::string>& text, Allocator& allocator) {
  return text ? string_value(*text, allocator) : rapidjson::Value(rapidjson::kNullType);
}

event& event::string(const char* name, std::string_view value) {
  return json(name, string_value(value, allocator_));
}

event& event::optional(const char* name, const std::optional<std::string>& value) {
  return json(name, optional_value(value, allocator_));
}

event& event::integer(const char* name, std::int64_t value) {
  return json(name, rapidjson::Value(value));
}

event& event::boolean(const char* name, bool value) { return json(name, rapidjson::Value(value)); }

event& event::null(const char* name) { return json(name, rapidjson::Value(rapidjson::kNullType)); }

event& event::json(const char* name, rapidjson::Value value) {
  object_.AddMember(rapidjson::StringRef(name), value, allocator_);
  return *this;
}

event t::emit(const char* kind) {
  auto& allocator = document_.GetAllocator();
  rapidjson::Value object(rapidjson::kObjectType);
  object.AddMember("kind", rapidjson::StringRef(kind), allocator);
  document_.PushBack(object, allocator);
  return event(document_[document_.Size() - 1], allocator);
}

}  // namespace Vannic::Trace
