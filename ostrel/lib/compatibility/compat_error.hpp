#pragma once
// Errors that operations report to their callers, named like the error classes of the
// application's calling conventions (TypeError, RangeError, ...). Raised as `Raised` and turned
// into an error document at the protocol boundary.

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_text.hpp"

namespace Compat_error {

struct record {
  std::optional<std::string> constructor_name;
  std::optional<std::string> name;
  std::string message;
  std::vector<Canonical_value::field> own_fields;
};

struct Raised : std::exception {
  record error;
  explicit Raised(record r) : error(std::move(r)) {}
  const char* what() const noexcept override { return error.message.c_str(); }
};

[[noreturn]] void raise_named(const std::string& constructor_name, const std::string& name,
                              const std::string& message,
                              std::vector<Canonical_value::field> own_fields = {});
[[noreturn]] void raise_type(const std::string& message);
[[noreturn]] void raise_range(const std::string& message);
[[noreturn]] void raise_syntax(const std::string& message);
[[noreturn]] void raise_error(const std::string& message);
[[noreturn]] void raise_scripted_callback(const std::string& token);

// A record named `name` (constructor name the same) without own fields.
record named(const std::string& name, const std::string& message);

Json_text::value to_json(const record& r, Json_text::allocator& a);

}  // namespace Compat_error
