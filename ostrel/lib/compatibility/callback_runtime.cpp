/*
 * Finds the callbacks of a request by place and turns what the scripted ones saw into JSON. The
 * scripts are wrapped in shared entries, find hands out functions that write into those entries,
 * and traces_to_json reads them, so it shows just the calls made before it runs.
 */
#include "compatibility/callback_runtime.hpp"

#include "compatibility/compat_error.hpp"

namespace Callback_runtime {

t create(std::vector<script> scripts) {
  t runtime;
  // Shared, because a function from find may outlive the runtime and must still write to the same
  // record.
  for (auto& s : scripts) runtime.scripted.push_back(std::make_shared<t::entry>(t::entry{std::move(s), {}}));
  return runtime;
}

t create_with_callback(std::vector<script> scripts, long long argument_index, path property_path,
                       callback function) {
  t runtime = create(std::move(scripts));
  runtime.hosts.push_back({argument_index, std::move(property_path), std::move(function)});
  return runtime;
}

std::optional<callback> find(const t& runtime, long long argument_index, const path& property_path) {
  // The first script for a place wins; a later one for the same place gets no calls through find.
  for (const auto& e : runtime.scripted) {
    if (e->record.argument_index == argument_index && e->record.property_path == property_path) {
      std::shared_ptr<t::entry> entry = e;
      return callback([entry](const std::vector<Canonical_value::t>& arguments) -> Canonical_value::t {
        // Counted from 1, so throw_at_event 1 fails the first call and 0 fails none.
        long long n = static_cast<long long>(entry->invocations.size()) + 1;
        // Recorded before the check, so that the failing call is in the trace too.
        entry->invocations.push_back({n, arguments});
        if (entry->record.cancel && entry->record.cancel->throw_at_event == n) {
          Compat_error::raise_scripted_callback(entry->record.cancel->token);
        }
        return Canonical_value::Null{};
      });
    }
  }
  for (const auto& h : runtime.hosts) {
    if (h.argument_index == argument_index && h.property_path == property_path) return h.function;
  }
  return std::nullopt;
}

Json_text::value traces_to_json(const t& runtime, Json_text::allocator& a) {
  using Json_text::value;
  // Built in the given allocator, which must outlive the result. A script that was not called
  // keeps its place with an empty events list.
  value traces(rapidjson::kArrayType);
  for (const auto& e : runtime.scripted) {
    value trace(rapidjson::kObjectType);
    trace.AddMember("id", Json_text::string(e->record.id, a), a);
    value events(rapidjson::kArrayType);
    for (const auto& call : e->invocations) {
      value event(rapidjson::kObjectType);
      event.AddMember("index", value(static_cast<int64_t>(call.index)), a);
      value arguments(rapidjson::kArrayType);
      for (const auto& argument : call.arguments) arguments.PushBack(Canonical_value::to_json(argument, a), a);
      event.AddMember("arguments", arguments, a);
      events.PushBack(event, a);
    }
    trace.AddMember("events", events, a);
    traces.PushBack(trace, a);
  }
  return traces;
}

}  // namespace Callback_runtime
