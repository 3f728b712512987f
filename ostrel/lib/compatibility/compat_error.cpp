/*
 * Builds error records, throws them wrapped in `Raised`, and renders a record as a JSON document.
 * The raise functions all end in a throw, with the record travelling inside the exception. Whoever
 * catches it can read the record from `error` and pass it to `to_json`.
 */
#include "compatibility/compat_error.hpp"

namespace Compat_error {

void raise_named(const std::string& constructor_name, const std::string& name,
                 const std::string& message, std::vector<Canonical_value::field> own_fields) {
  throw Raised(record{constructor_name, name, message, std::move(own_fields)});
}

record named(const std::string& name, const std::string& message) {
  return record{name, name, message, {}};
}

void raise_type(const std::string& message) { throw Raised(named("TypeError", message)); }
void raise_range(const std::string& message) { throw Raised(named("RangeError", message)); }
void raise_syntax(const std::string& message) { throw Raised(named("SyntaxError", message)); }
void raise_error(const std::string& message) { throw Raised(named("Error", message)); }

// The token goes in twice, in the message and as the `token` field, so a caller need not parse the
// message.
void raise_scripted_callback(const std::string& token) {
  raise_named("ScriptedCallbackError", "ScriptedCallbackError",
              "Scripted callback cancellation: " + token,
              {{"code", Canonical_value::string("ORACLE_SCRIPTED_CALLBACK")},
               {"token", Canonical_value::string(token)}});
}

Json_text::value to_json(const record& r, Json_text::allocator& a) {
  using Json_text::value;
  auto optional_text = [&](const std::optional<std::string>& s) {
    // A missing name is written as null, so both name keys are present in every document.
    return s ? Json_text::string(*s, a) : value(rapidjson::kNullType);
  };
  value out(rapidjson::kObjectType);
  out.AddMember("kind", "error", a);
  out.AddMember("constructorName", optional_text(r.constructor_name), a);
  out.AddMember("name", optional_text(r.name), a);
  out.AddMember("message", Json_text::string(r.message, a), a);
  // Pairs in an array, not members of an object, keep the fields' order and any repeated name.
  value fields(rapidjson::kArrayType);
  for (const auto& [name, v] : r.own_fields) {
    value pair(rapidjson::kArrayType);
    pair.PushBack(Json_text::string(name, a), a);
    pair.PushBack(Canonical_value::to_json(v, a), a);
    // PushBack moves `pair` out and leaves it null, hence a new one per field.
    fields.PushBack(pair, a);
  }
  out.AddMember("ownFields", fields, a);
  return out;
}

}  // namespace Compat_error
