#pragma once
// The event trace of a tree or heap operation: JSON objects in emission order, "kind" first,
// each built member by member in the order the client replays them.

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vannic::Trace {

using Allocator = rapidjson::Document::AllocatorType;

// One event under construction; members are appended in call order.
class event {
 public:
  event(rapidjson::Value& object, Allocator& allocator) : object_(object), allocator_(allocator) {}

  event& string(const char* name, std::string_view value);
  event& optional(const char* name, const std::optional<std::string>& value);
  event& integer(const char* name, std::int64_t value);
  event& boolean(const char* name, bool value);
  event& null(const char* name);
  event& json(const char* name, rapidjson::Value value);

 private:
  rapidjson::Value& object_;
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
  const rapidjson::Value& events() const { return document_; }

 private:
  rapidjson::Document document_;
};

// Small JSON builders shared by the tree encoders.
rapidjson::Value string_value(std::string_view text, Allocator& allocator);
rapidjson::Value optional_value(const std::optional<std::string>& text, Allocator& allocator);

}  // namespace Vannic::Trace
