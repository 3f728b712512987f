#pragma once
// The event trace of a tree or heap operation: JSON objects in emission order, "kind" first,
// each built member by member in the order the client replays them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json.hpp"

namespace Vannic::Trace {

using Allocator = Json::Allocator;

// One event under construction; members are appended in call order.
class event {
 public:
  event(Json::Value& object, Allocator& allocator) : object_(object), allocator_(allocator) {}

  event& string(const char* name, std::string_view value);
  event& optional(const char* name, const std::optional<std::string>& value);
  event& integer(const char* name, std::int64_t value);
  event& boolean(const char* name, bool value);
  event& null(const char* name);
  event& json(const char* name, Json::Value value);

 private:
  Json::Value& object_;
  Allocator& allocator_;
};

class t {
 public:
  t() { document_.SetArray(); }
  t(const t&) = delete;
  t& operator=(const t&) = delete;
  t(t&&) = default;
  t& operator=(t&&) = default;

  // Appends an event {"kind": kind} and returns it for its further members.
  event emit(const char* kind);

  Allocator& allocator() { return document_.GetAllocator(); }
  const Json::Value& events() const { return document_; }

 private:
  rapidjson::Document document_;
};

// The run document {"algorithm", "input", "result", "trace"} of a tree or heap operation.
Json::Value run_document(std::string_view algorithm, Json::Value input, Json::Value result, const t& trace,
                         Allocator& allocator);

// A string, or null when there is none.
Json::Value optional_value(const std::optional<std::string>& text, Allocator& allocator);

}  // namespace Vannic::Trace
