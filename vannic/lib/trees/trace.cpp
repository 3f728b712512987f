/*
 * Collects trace events as JSON objects in one array and wraps them into the document of a run.
 * `emit` appends an object holding its kind and returns an `event`, whose chained calls add
 * members through `json`.
 */
#include "trees/trace.hpp"

namespace Vannic::Trace {

Json::Value optional_value(const std::optional<std::string>& text, Allocator& allocator) {
  return text ? Json::string(*text, allocator) : Json::Value(rapidjson::kNullType);
}

Json::Value run_document(std::string_view algorithm, Json::Value input, Json::Value result, const t& trace,
                         Allocator& allocator) {
  // The trace is const and keeps its events, so they are copied into the caller's allocator.
  return Json::Object(allocator)
      .add("algorithm", algorithm)
      .add("input", std::move(input))
      .add("result", std::move(result))
      .add("trace", Json::copy(trace.events(), allocator))
      .take();
}

event& event::string(const char* name, std::string_view value) {
  return json(name, Json::string(value, allocator_));
}

event& event::optional(const char* name, const std::optional<std::string>& value) {
  return json(name, optional_value(value, allocator_));
}

event& event::integer(const char* name, std::int64_t value) {
  return json(name, Json::Value(value));
}

event& event::boolean(const char* name, bool value) { return json(name, Json::Value(value)); }

event& event::null(const char* name) { return json(name, Json::Value(rapidjson::kNullType)); }

event& event::json(const char* name, Json::Value value) {
  // Only a reference to the name is stored, so it must outlive the trace, as a literal does.
  object_.AddMember(rapidjson::StringRef(name), value, allocator_);
  return *this;
}

event t::emit(const char* kind) {
  auto& allocator = document_.GetAllocator();
  Json::Value object(rapidjson::kObjectType);
  object.AddMember("kind", rapidjson::StringRef(kind), allocator);
  document_.PushBack(object, allocator);
  // `PushBack` moved the object into the array, so the event is built on that element. Finish its
  // members before the next emit, which may relocate the elements.
  return event(document_[document_.Size() - 1], allocator);
}

}  // namespace Vannic::Trace
