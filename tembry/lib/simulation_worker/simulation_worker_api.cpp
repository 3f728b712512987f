// The worker protocol's envelope: checks, outcomes, dispatch and cooperative advances.

#include "simulation_worker/simulation_worker_api.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <typeinfo>

#include "compatibility/compat_error.hpp"
#include "simulation_worker/configuration_events.hpp"
#include "simulation_worker/snapshot_events.hpp"

namespace Simulation_worker_api {

// Turns a JSON request into a JSON response: the envelope is checked, arguments become canonical
// values, the operation runs against the shared run table, and its value or error is wrapped as an
// outcome. Both entry points go through execute_using and differ in the function they give it to
// run the operation. The cooperative one takes advances in blocks between cancel polls and frames
// the answer with how far they got. When the caller wants the value deferred, the document holds a
// null and a writer reads the run later, so it must be used before another request changes or
// disposes of that run.
bool is_advance(std::string_view operation) {
  return operation == "simulation.advance" || operation == "simulation.advanceWithoutEvents" ||
         operation == "simulation.advanceEdgeIndices";
}

value capabilities_yojson(allocator& a) {
  value out(rapidjson::kObjectType);
  out.AddMember("protocol", Json_text::string(protocol, a), a);
  out.AddMember("kind", "capabilities", a);
  out.AddMember("apiVersion", 1, a);
  value names(rapidjson::kArrayType);
  // The names come from the same list execute_using accepts, so what is advertised and what is
  // accepted change together.
  for (auto name : operations()) names.PushBack(Json_text::string(name, a), a);
  out.AddMember("operations", names, a);
  out.AddMember("transport", "canonical-json", a);
  out.AddMember("statefulRuns", true, a);
  out.AddMember("rngAlgorithm", Json_text::string(Simulation_rng::algorithm_id, a), a);
  return out;
}

namespace {

// An absent text becomes null rather than a missing member, so a response keeps the same members
// whatever could be read of the request.
value optional_text(const std::optional<std::string>& text, allocator& a) {
  return text ? Json_text::string(*text, a) : value(rapidjson::kNullType);
}

}  // namespace

value response(const std::optional<std::string>& request_id, const std::optional<std::string>& operation,
               value outcome, allocator& a) {
  value out(rapidjson::kObjectType);
  out.AddMember("protocol", Json_text::string(protocol, a), a);
  out.AddMember("kind", "response", a);
  out.AddMember("requestId", optional_text(request_id, a), a);
  out.AddMember("operation", optional_text(operation, a), a);
  // The outcome goes in last. With a deferred value its null is then the last value of the whole
  // document, which is the place the caller writes the real one.
  out.AddMember("outcome", outcome, a);
  return out;
}

// A "failed" outcome is for requests the worker refused or could not finish; errors an operation
// raises itself are reported as "threw" by execute_using.
value failed(const std::optional<std::string>& request_id, const std::optional<std::string>& operation,
             std::string_view code, std::string_view message, allocator& a) {
  value error(rapidjson::kObjectType);
  error.AddMember("code", Json_text::string(code, a), a);
  error.AddMember("message", Json_text::string(message, a), a);
  value outcome(rapidjson::kObjectType);
  outcome.AddMember("kind", "failed", a);
  outcome.AddMember("error", error, a);
  return response(request_id, operation, std::move(outcome), a);
}

// The pointer is borrowed from `v` and is null when the field is absent.
const value* member(std::string_view name, const value& v) { return Json_text::field(v, name); }

// A missing field and one of another type both give nothing. The length is passed along, so a
// string holding a zero byte is not cut short.
std::optional<std::string> string_field(std::string_view name, const value& v) {
  const value* m = member(name, v);
  if (!m || !m->IsString()) return std::nullopt;
  return std::string(m->GetString(), m->GetStringLength());
}

// An empty text counts as absent: a requestId of "" is refused as invalid_request_id and echoed as
// null.
std::optional<std::string> nonempty(std::optional<std::string> text) {
  if (text && text->empty()) return std::nullopt;
  return text;
}

// The checks run from the outside in, and the first one that fails words the answer. None of them
// touches the runs, so a request refused here leaves the state as it was.
value execute_using(runs& state, const invoke_function& invoke_with, const value& request, allocator& a,
                    value_writer* returned, arguments_t* decoded) {
  // Both are read ahead of the checks so that a later refusal can still echo them to the client.
  auto request_id = nonempty(string_field("requestId", request));
  auto operation = nonempty(string_field("operation", request));
  if (!request.IsObject())
    return failed(std::nullopt, std::nullopt, "invalid_request", "Simulation worker request must be an object.", a);
  if (string_field("protocol", request) != std::string(protocol))
    return failed(request_id, operation, "unsupported_protocol",
                  "Simulation worker request protocol must be " + std::string(protocol) + ".", a);
  if (string_field("kind", request) != std::string("execute"))
    return failed(request_id, operation, "invalid_request_kind", "Simulation worker request kind must be execute.", a);
  if (!request_id)
    return failed(std::nullopt, operation, "invalid_request_id", "Simulation worker requestId must be a nonempty string.", a);
  if (!operation)
    return failed(request_id, std::nullopt, "invalid_operation", "Simulation worker operation must be a nonempty string.", a);
  const auto& names = operations();
  // Past this check the name is one that invoke has a branch for, as long as the two lists agree.
  if (std::find(names.begin(), names.end(), *operation) == names.end())
    return failed(request_id, operation, "unknown_operation", "Unknown simulation worker operation: " + *operation + ".", a);
  // Checked even with `decoded`, where the empty array that stands in for the arguments passes it.
  const value* raw_arguments = member("arguments", request);
  if (!raw_arguments || !raw_arguments->IsArray())
    return failed(request_id, operation, "invalid_arguments",
                  "Simulation worker arguments must be an array of canonical values.", a);
  arguments_t arguments;
  if (decoded) {
    // The decoded arguments are moved out, so the caller's vector must not be relied on
    // afterwards.
    arguments = std::move(*decoded);
  } else {
    arguments.reserve(raw_arguments->Size());
    for (const auto& item : raw_arguments->GetArray()) {
      auto value = Canonical_value::of_json(item);
      // One undecodable argument refuses the request before the operation starts, with the
      // decoder's own message.
      if (!value) return failed(request_id, operation, "invalid_arguments", value.error(), a);
      arguments.push_back(std::move(value).value());
    }
  }
  // The encoding of the result is inside the try as well, so running out of memory while building
  // the answer is still reported as a failed request.
  try {
    Canonical_value::t result = invoke_with(state, *operation, arguments);
    value outcome(rapidjson::kObjectType);
    outcome.AddMember("kind", "returned", a);
    if (returned) {
      outcome.AddMember("value", value(rapidjson::kNullType), a);
      *returned = [result = std::move(result)](Json_line::writer& out) { Canonical_value::write(result, out); };
    } else {
      outcome.AddMember("value", Canonical_value::to_json(result, a), a);
    }
    return response(request_id, operation, std::move(outcome), a);
  } catch (const Compat_error::Raised& e) {
    // What raise_code throws arrives here: the request was well formed, but the operation rejected
    // it.
    value outcome(rapidjson::kObjectType);
    outcome.AddMember("kind", "threw", a);
    outcome.AddMember("error", Compat_error::to_json(e.error, a), a);
    return response(request_id, operation, std::move(outcome), a);
  } catch (const Too_large& e) {
    // Too_large derives from std::exception, so it has to be caught ahead of the general handler,
    // which would wrap its message in a type name.
    return failed(request_id, operation, "simulation_worker_internal_error", e.what(), a);
  } catch (const std::bad_alloc&) {
    return failed(request_id, operation, "simulation_worker_internal_error",
                  "Simulation worker ran out of memory while running the request.", a);
  } catch (const std::exception& e) {
    return failed(request_id, operation, "simulation_worker_internal_error",
                  std::string("Simulation worker failed unexpectedly (") + typeid(e).name() + "): " + e.what(), a);
  }
}

Canonical_value::t invoke(runs& state, const std::string& operation, const arguments_t& arguments) {
  if (operation == "simulation.create") return create_run(state, arguments);
  if (operation == "simulation.advance") return advance_run(state, arguments);
  if (operation == "simulation.advanceWithoutEvents") return advance_without_events_run(state, arguments);
  if (operation == "simulation.advanceEdgeIndices") return advance_edge_indices_run(state, arguments);
  if (operation == "simulation.snapshot") return snapshot_run(state, arguments);
  if (operation == "simulation.configuration") return configuration_run(state, arguments);
  if (operation == "simulation.dispose") return dispose_run(state, arguments);
  // Reached when a name is added to operations() without a branch above; execute_using reports it
  // as an internal error.
  throw std::logic_error("operation outside the worker's list: " + operation);
}

// Advances run to the end in one call here, with no cancel poll, no progress and no "cancelled" or
// "completedSteps" in the answer.
value execute_plain(runs& state, const value& request, allocator& a) {
  return execute_using(state, invoke, request, a);
}

namespace {

// Carries what an advance did past execute_using, whose result has no room for it. It lives
// outside the invocation, so the step count survives an error thrown midway.
struct cooperative_state {
  long long completed = 0;
  bool cancelled = false;
  // Whether the result is written as it is encoded (`deferred`), rather than returned as a value.
  bool defer = false;
  value_writer deferred;
};

// Steps between two cancel polls when no progress is asked for: blocks that take about a
// millisecond each, so that the poll (a system call) costs nothing beside the steps while a
// cancel is still honoured within a few milliseconds. With progress the poll and the report
// come at every step, which the report's snapshot outweighs anyway.
class poll_blocks {
 public:
  // The last block is cut to the steps left; `left` must be above zero or the loop would make no
  // headway.
  std::uint64_t next(std::uint64_t left) const { return std::min(size_, left); }
  // Between 0.5 and 2 ms the size stays. At 100 ns a step, 4096 steps take about 410 µs and the
  // size doubles; 8192 take about 819 µs and it settles there.
  void took(std::chrono::steady_clock::duration elapsed) {
    if (elapsed < std::chrono::microseconds(500) && size_ < max_size) size_ *= 2;
    else if (elapsed > std::chrono::milliseconds(2) && size_ > 1) size_ /= 2;
  }

 private:
  // 4194304 steps, reached from 1 after 22 doublings.
  static constexpr std::uint64_t max_size = std::uint64_t{1} << 22;
  std::uint64_t size_ = 1;
};

using answer_writer = Canonical_events::writer<Json_line::writer>;

// `write_value` writes to the handler beneath `out`, between the field's start and end, so it must
// write exactly one value.
template <class Write_value>
void field(answer_writer& out, std::string_view name, const Write_value& write_value) {
  out.field_start(name);
  write_value(out.handler());
  out.field_end();
}

// Validates, takes the steps in place, then answers from the run. A cancelled advance still
// returns normally, with the steps taken so far and the state they led to; the steps are not
// rolled back.
Canonical_value::t run_cooperatively(runs& state, cooperative_state& progress_state, const cancel_poll& cancelled,
                                     const progress_sink* progress, const std::string& operation,
                                     const arguments_t& arguments) {
  exact_arguments(2, arguments);
  std::string run_id = decode_run_id(arguments[0]);
  // Nothing else touches the run table while the advance runs, so the run stays where it is.
  Simulator::t& run = find_run(state, run_id);
  long long count = advance_count(arguments[1]);
  // Must come before the reserves below, which would otherwise ask for four bytes for each step of
  // an unbounded count.
  check_advance_size(run, operation, count);
  // A copy, because run.time moves on as the steps are committed.
  const mpz_class start_time = run.time;
  // "simulation.advance" keeps the edges its steps took, four bytes a step: their transitions
  // are made one at a time as the answer is written.
  std::vector<std::uint32_t> taken_edges;
  Packed_edge_indices::t indices;
  bool keep_events = operation == "simulation.advance";
  bool keep_indices = operation == "simulation.advanceEdgeIndices";
  if (keep_events) taken_edges.reserve(static_cast<std::size_t>(count));
  if (keep_indices) indices.reserve(static_cast<std::size_t>(count));
  poll_blocks blocks;
  // One loop, made for each way of keeping the steps, so that a step only does what its
  // operation keeps.
  const auto run_blocks = [&](auto&& each) {
    // A count of 0 skips the loop without a poll, so the answer is the unchanged state and
    // "cancelled" is false.
    while (progress_state.completed < count && !progress_state.cancelled) {
      // Polled before the block, so a cancel already pending at the start leaves the run untouched
      // with 0 steps completed.
      if (cancelled()) {
        progress_state.cancelled = true;
        break;
      }
      // The stored value itself takes the steps, so every completed step is committed at once.
      const auto started = std::chrono::steady_clock::now();
      const std::uint64_t block =
          progress ? 1 : blocks.next(static_cast<std::uint64_t>(count - progress_state.completed));
      auto [taken, failure] = Simulator::advance_in_place(run, block, each);
      // Counted before the failure is raised: the steps taken ahead of it are already in the run,
      // and completedSteps has to say so.
      progress_state.completed += static_cast<long long>(taken);
      if (failure) raise_simulator_error(*failure);
      blocks.took(std::chrono::steady_clock::now() - started);
      if (progress) {
        // A fresh document for each report frees its memory at the end of the round; the
        // response's allocator would keep every snapshot. The sink must not hold on to the report
        // after it returns.
        Json_text::document scratch;
        auto& pa = scratch.GetAllocator();
        value report(rapidjson::kObjectType);
        report.AddMember("completedSteps", static_cast<int64_t>(progress_state.completed), pa);
        report.AddMember("targetSteps", static_cast<int64_t>(count), pa);
        report.AddMember("state", Canonical_value::to_json(value_of_snapshot(Simulator::snapshot(run)), pa), pa);
        (*progress)(report, pa);
      }
    }
  };
  if (keep_events) {
    run_blocks([&](std::size_t edge) { taken_edges.push_back(static_cast<std::uint32_t>(edge)); });
  } else if (keep_indices) {
    run_blocks([&](std::size_t edge) { indices.push_back(static_cast<std::uint32_t>(edge)); });
  } else {
    run_blocks([](std::size_t) {});
  }
  if (progress_state.defer) {
    // The answer is written straight from the run, after this returns and before any other
    // request runs, so the run is still as the advance left it.
    const Simulator::t* ran = &run;
    // Captures a pointer and not the run, so copying this writer into the ones below is cheap.
    const auto snapshot = [ran](Json_line::writer& out) { Snapshot_events::write(*ran, out); };
    if (operation == "simulation.advanceWithoutEvents") {
      progress_state.deferred = snapshot;
    } else if (keep_events) {
      progress_state.deferred = [=, edges = std::move(taken_edges)](Json_line::writer& writer) {
        answer_writer out(writer);
        out.object_start();
        out.field_start("transitions");
        out.array_start();
        // The first edge gets the step after the start: from time 10, three edges are written as
        // steps 11, 12 and 13.
        mpz_class step = start_time;
        for (std::uint32_t edge : edges) {
          ++step;
          Canonical_value::write(value_of_transition(Simulator::event_of(*ran, edge, step)), writer);
        }
        // The counts given to array_end and object_end must match the items and fields written.
        out.array_end(edges.size());
        out.field_end();
        field(out, "state", snapshot);
        out.object_end(2);
      };
    } else {
      progress_state.deferred = [=, first = Canonical_value::bigint(start_time),
                                 packed = std::move(indices)](Json_line::writer& writer) {
        answer_writer out(writer);
        out.object_start();
        field(out, "startTime", [&](Json_line::writer& o) { Canonical_value::write(first, o); });
        field(out, "edgeIndices", [&](Json_line::writer& o) { write_packed_edge_indices(packed, o); });
        field(out, "state", snapshot);
        out.object_end(3);
      };
    }
    // A placeholder: execute_using makes a writer for it, which execute_cooperatively_yojson
    // replaces with the deferred one.
    return Canonical_value::Null{};
  }
  Canonical_value::t snapshot = value_of_snapshot(Simulator::snapshot(run));
  if (operation == "simulation.advanceWithoutEvents") return snapshot;
  if (keep_events) {
    Canonical_value::Array transitions;
    transitions.items.reserve(taken_edges.size());
    mpz_class step = start_time;
    for (std::uint32_t edge : taken_edges) transitions.items.push_back(value_of_transition(Simulator::event_of(run, edge, ++step)));
    return Canonical_value::Object{{{"transitions", std::move(transitions)}, {"state", std::move(snapshot)}}};
  }
  // Filled one field at a time so that the packed text is moved in; a braced list would copy it.
  std::vector<Canonical_value::field> fields;
  fields.emplace_back("startTime", Canonical_value::bigint(start_time));
  fields.emplace_back("edgeIndices", value_of_packed_edge_indices(indices));
  fields.emplace_back("state", std::move(snapshot));
  return Canonical_value::Object{std::move(fields)};
}

}  // namespace

// Runs the request through execute_using with an invocation that handles advances and deferred
// answers itself and leaves the rest to invoke.
value execute_cooperatively_yojson(runs& state, const cancel_poll& cancelled, const progress_sink* progress,
                                   const value& request, allocator& a, value_writer* returned,
                                   arguments_t* decoded, Create_request_reader::configuration* compact) {
  cooperative_state progress_state;
  progress_state.defer = returned != nullptr;
  // Read ahead of the envelope checks, so even an advance refused by them is framed, with 0
  // completed steps.
  auto operation_text = string_field("operation", request);
  bool advance = operation_text && is_advance(*operation_text);
  // A configuration read compactly is made straight into a run only by a create whose answer is
  // written from it; anywhere else it is the canonical value it was read from.
  if (compact && (!returned || operation_text != std::string("simulation.create"))) {
    (*decoded)[0] = Create_request_reader::to_canonical(*compact);
    // Cleared so that the create branch below cannot take the compact form as well.
    compact = nullptr;
  }
  invoke_function cooperative = [&](runs& s, const std::string& operation, const arguments_t& arguments) {
    if (is_advance(operation)) return run_cooperatively(s, progress_state, cancelled, progress, operation, arguments);
    if (operation == "simulation.create" && progress_state.defer) {
      // The answer echoes every transition: it is written straight from the new run, after this
      // returns and before any other request runs.
      auto [run_id, ran] = compact ? add_run(s, arguments, *compact) : add_run(s, arguments);
      // `ran` points into the run table, so the writer is good for as long as that run is stored.
      progress_state.deferred = [run_id = std::move(run_id), ran](Json_line::writer& writer) {
        answer_writer out(writer);
        out.object_start();
        out.field_start("runId");
        out.scalar("string", run_id);
        out.field_end();
        field(out, "configuration",
              [&](Json_line::writer& o) { Configuration_events::write(Simulator::configuration_of(*ran), o); });
        field(out, "state", [&](Json_line::writer& o) { Snapshot_events::write(*ran, o); });
        out.object_end(3);
      };
      return Canonical_value::t(Canonical_value::Null{});
    }
    if ((operation == "simulation.configuration" || operation == "simulation.snapshot") && progress_state.defer) {
      // Written straight from the run too: a large chain's value would take gigabytes.
      exact_arguments(1, arguments);
      // The run is looked up now and not in the writer, so an unknown ID still becomes a "threw"
      // outcome while the response is being built.
      const Simulator::t* ran = &find_run(s, decode_run_id(arguments[0]));
      if (operation == "simulation.configuration")
        progress_state.deferred = [ran](Json_line::writer& o) { Configuration_events::write(Simulator::configuration_of(*ran), o); };
      else
        progress_state.deferred = [ran](Json_line::writer& o) { Snapshot_events::write(*ran, o); };
      return Canonical_value::t(Canonical_value::Null{});
    }
    return invoke(s, operation, arguments);
  };
  value out = execute_using(state, cooperative, request, a, returned, decoded);
  // `*returned` is set only when the operation succeeded, so an error leaves the deferred writer
  // unused. It is moved, which spares a copy of the kept edges.
  if (returned && *returned && progress_state.deferred) *returned = std::move(progress_state.deferred);
  if (!advance || !out.IsObject()) return out;
  value framed(rapidjson::kObjectType);
  framed.AddMember("cancelled", progress_state.cancelled, a);
  framed.AddMember("completedSteps", static_cast<int64_t>(progress_state.completed), a);
  // rapidjson moves names and values in, which empties `out`. Keeping their order leaves the
  // outcome last.
  for (auto& m : out.GetObject()) framed.AddMember(m.name, m.value, a);
  return framed;
}

}  // namespace Simulation_worker_api
