/*
 * Turns a JSON request into an operation call, and its result or error back into JSON.
 * execute_json checks the request fields in turn, decodes the arguments, builds a Callback_runtime
 * from the scripts that decode_callbacks returns, and hands everything to Compat_dispatch. An
 * exception raised on the way ends as a "threw" outcome, built through the same response function
 * as a "returned" one, so both carry the traces. The listing and validation documents both draw on
 * operation_names. Nodes come from the allocator passed in, which must outlive the returned
 * values.
 */
#include "compatibility/protocol_v1.hpp"

#include <new>
#include <set>

#include "compatibility/compat_dispatch.hpp"
#include "compatibility/compat_error.hpp"
#include "worker/worker_api.hpp"

namespace Protocol_v1 {

using Json_text::value;

namespace {

using scripts = std::vector<Callback_runtime::script>;

Result::t<scripts> fail(const char* message) { return Result::error(std::string(message)); }

// JSON null counts the same as a missing field for id, throwAtEvent and token; callbacks itself is
// not read this way, so an explicit null there is an error.
bool absent_or_null(const value* v) { return v == nullptr || v->IsNull(); }

}  // namespace

std::optional<std::string> string_field(std::string_view name, const value& document) {
  return Worker_api::string_field(name, document);
}

// Stops at the first bad script and returns its message, so no partial list comes back. A request
// without callbacks gives an empty list.
Result::t<scripts> decode_callbacks(const value& request) {
  const value* callbacks = Json_text::field(request, "callbacks");
  if (callbacks == nullptr) return scripts{};
  if (!callbacks->IsArray()) return fail("Oracle callbacks must be an array when present.");
  scripts out;
  std::set<std::string> targets;
  std::size_t position = 0;
  for (const value& element : callbacks->GetArray()) {
    ++position;
    if (!element.IsObject()) return fail("Callback scripts must be objects.");
    Callback_runtime::script s;
    const value* id = Json_text::field(element, "id");
    if (absent_or_null(id)) {
      // position counts every script from 1, so a second script without an id becomes callback-2
      // even when the first has its own id.
      s.id = "callback-" + std::to_string(position);
    } else if (id->IsString() && id->GetStringLength() > 0) {
      s.id.assign(id->GetString(), id->GetStringLength());
    } else {
      return fail("Callback script id must be a nonempty string.");
    }
    auto mode = string_field("mode", element);
    // An absent mode is an empty optional, which equals neither text, so it is refused here and
    // *mode can be read below.
    if (mode != std::string("collect") && mode != std::string("throw")) {
      return fail("Callback script mode must be collect or throw.");
    }
    // Throwing at the first event is the default. The number is checked even for collect scripts,
    // though only throw scripts use it.
    long long throw_at = 1;
    const value* at = Json_text::field(element, "throwAtEvent");
    if (!absent_or_null(at)) {
      if (!Json_text::is_integer(*at) || at->GetInt64() < 1) return fail("throwAtEvent must be a positive safe integer.");
      throw_at = at->GetInt64();
    }
    // The token defaults to the script id; an empty string given explicitly is kept.
    std::string token = s.id;
    const value* token_field = Json_text::field(element, "token");
    if (!absent_or_null(token_field)) {
      if (!token_field->IsString()) return fail("Callback token must be a string.");
      token.assign(token_field->GetString(), token_field->GetStringLength());
    }
    const value* target = Json_text::field(element, "target");
    const value* index = target == nullptr ? nullptr : Json_text::field(*target, "argumentIndex");
    const value* path = target == nullptr ? nullptr : Json_text::field(*target, "propertyPath");
    bool target_ok = target != nullptr && target->IsObject() && index != nullptr && Json_text::is_integer(*index) &&
                     index->GetInt64() >= 0 && (path == nullptr || path->IsArray());
    if (target_ok && path != nullptr) {
      // The steps are checked here, before any is copied, because the loop below calls GetString,
      // which needs a string value.
      for (const value& step : path->GetArray()) {
        if (!step.IsString()) target_ok = false;
      }
    }
    if (!target_ok) return fail("Callback target requires a nonnegative argumentIndex.");
    s.argument_index = index->GetInt64();
    // The key is the argument index, a colon and the path joined with dots: index 1 with path
    // options, onProgress gives 1:options.onProgress. An absent path and an empty one both give 1:
    // and so clash.
    std::string key = std::to_string(s.argument_index) + ":";
    if (path != nullptr) {
      bool first = true;
      for (const value& step : path->GetArray()) {
        s.property_path.emplace_back(step.GetString(), step.GetStringLength());
        if (!first) key += '.';
        key += s.property_path.back();
        first = false;
      }
    }
    if (!targets.insert(key).second) return fail("Only one callback script may target a field.");
    if (*mode == "throw") s.cancel = Callback_runtime::cancellation{throw_at, token};
    out.push_back(std::move(s));
  }
  return out;
}

value response(const std::optional<std::string>& request_id, const std::optional<std::string>& operation,
               value outcome, const Callback_runtime::t& runtime, Json_text::allocator& a) {
  auto optional_text = [&](const std::optional<std::string>& s) {
    return s ? Json_text::string(*s, a) : value(rapidjson::kNullType);
  };
  value out(rapidjson::kObjectType);
  out.AddMember("protocol", Json_text::string(protocol, a), a);
  out.AddMember("requestId", optional_text(request_id), a);
  out.AddMember("operation", optional_text(operation), a);
  out.AddMember("outcome", outcome, a);
  out.AddMember("traces", Callback_runtime::traces_to_json(runtime, a), a);
  return out;
}

value execute_json(const value& request, Json_text::allocator& a) {
  // Both are read before any check so that even an error response can echo them; the field is null
  // when there is no string to echo.
  auto request_id = string_field("requestId", request);
  auto operation = string_field("operation", request);
  // Declared outside the try block because threw reads its traces. Events recorded before an
  // operation fails can therefore still appear in the response.
  Callback_runtime::t runtime;
  auto threw = [&](const Compat_error::record& r) {
    value outcome(rapidjson::kObjectType);
    outcome.AddMember("kind", "threw", a);
    outcome.AddMember("error", Compat_error::to_json(r, a), a);
    return response(request_id, operation, std::move(outcome), runtime, a);
  };
  try {
    if (!request.IsObject()) Compat_error::raise_type("Oracle request must be an object.");
    if (string_field("protocol", request) != std::string(protocol)) {
      Compat_error::raise_type("Oracle request protocol must be " + std::string(protocol) + ".");
    }
    if (!Worker_api::nonempty(request_id)) Compat_error::raise_type("Oracle requestId must be a nonempty string.");
    if (!Worker_api::nonempty(operation)) Compat_error::raise_type("Oracle operation must be a nonempty string.");
    const value* arguments_json = Json_text::field(request, "arguments");
    if (arguments_json == nullptr || !arguments_json->IsArray()) {
      Compat_error::raise_type("Oracle arguments must be an array of canonical values.");
    }
    Compat_dispatch::arguments arguments;
    // Arguments are decoded before callbacks, so a bad argument is the error reported when both
    // are wrong.
    for (const value& item : arguments_json->GetArray()) {
      auto decoded = Canonical_value::of_json(item);
      if (!decoded) Compat_error::raise_type(decoded.error());
      arguments.push_back(std::move(decoded).value());
    }
    auto decoded_scripts = decode_callbacks(request);
    if (!decoded_scripts) Compat_error::raise_type(decoded_scripts.error());
    runtime = Callback_runtime::create(std::move(decoded_scripts).value());
    Canonical_value::t result = Compat_dispatch::invoke(runtime, *operation, std::move(arguments));
    value outcome(rapidjson::kObjectType);
    outcome.AddMember("kind", "returned", a);
    outcome.AddMember("value", Canonical_value::to_json(result, a), a);
    return response(request_id, operation, std::move(outcome), runtime, a);
  } catch (const Compat_error::Raised& raised) {
    return threw(raised.error);
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so this handler must come before the general one
    // to be reached.
    return threw(Compat_error::named("Error", "Internal failure: out of memory"));
  } catch (const std::exception& e) {
    return threw(Compat_error::named("Error", std::string("Internal failure: ") + e.what()));
  } catch (...) {
    return threw(Compat_error::named("Error", "Internal failure: unknown exception"));
  }
}

std::vector<std::string_view> operation_names() {
  // The views own no text; they depend on the names in the operation table staying alive.
  std::vector<std::string_view> names;
  for (const auto& row : Worker_api::operations()) {
    if (row.compatibility == "MarkovChainAnalysis.analyzeConductance" ||
        row.compatibility == "MarkovChainAnalysis.buildStructuralProfile") {
      continue;
    }
    names.push_back(row.compatibility);
  }
  return names;
}

value operations_json(Json_text::allocator& a) {
  value out(rapidjson::kObjectType);
  out.AddMember("protocol", Json_text::string(protocol, a), a);
  value names(rapidjson::kArrayType);
  for (std::string_view name : operation_names()) names.PushBack(Json_text::string(name, a), a);
  out.AddMember("operations", names, a);
  return out;
}

value validation_json(Json_text::allocator& a) {
  value out(rapidjson::kObjectType);
  out.AddMember("protocol", Json_text::string(protocol, a), a);
  out.AddMember("status", "ok", a);
  out.AddMember("implementationStage", 9, a);
  // Counts the filtered list, so the number matches the operations document.
  out.AddMember("operationCount", static_cast<int64_t>(operation_names().size()), a);
  return out;
}

}  // namespace Protocol_v1
