#pragma once
// The result shape of every algorithm operation: which algorithm ran, on what input, with what
// result, and the trace of events that led there, first event first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graph.hpp"
#include "json.hpp"

namespace Vannic::Algorithm_run {

template <class Input, class Result, class Event>
struct t {
  std::string_view algorithm;  // the operation name, e.g. "traversal.bfs"
  Input input;
  Result result;
  std::vector<Event> trace;
};

template <class Input, class Result, class Event>
t<Input, Result, Event> make(std::string_view algorithm, Input input, Result result, std::vector<Event> trace) {
  return {algorithm, std::move(input), std::move(result), std::move(trace)};
}

// The input of every graph algorithm: the graph it ran on and its own parameters. The graph
// belongs to the request and outlives the run.
template <class Parameters>
struct Graph_input {
  const Graph::t* graph;
  Parameters parameters;
};

// The parameters of an operation that reads nothing but its graph; encoded as {}.
struct No_parameters {};

template <class Parameters, class Encode_parameters>
Json::Value graph_input_to_json(Encode_parameters&& encode_parameters, const Graph_input<Parameters>& input,
                                Json::Allocator& allocator) {
  Json::Value graph = Graph::to_json(*input.graph, allocator);
  return Json::Object(allocator).add("graph", std::move(graph)).add("parameters", encode_parameters(input.parameters)).take();
}

// The input encoder of an operation without parameters: {"graph", "parameters": {}}.
inline auto graph_only_input_json(Json::Allocator& allocator) {
  return [&allocator](const Graph_input<No_parameters>& input) {
    return graph_input_to_json([](const No_parameters&) { return Json::Value(rapidjson::kObjectType); }, input, allocator);
  };
}

// {"algorithm", "input", "result", "trace"}. The events are encoded first, then the result,
// then the input.
template <class Input, class Result, class Event, class Encode_input, class Encode_result, class Encode_event>
Json::Value to_json(Encode_input&& encode_input, Encode_result&& encode_result, Encode_event&& encode_event,
                    const t<Input, Result, Event>& run, Json::Allocator& allocator) {
  Json::Value trace = Json::array_of(run.trace, allocator, encode_event);
  Json::Value result = encode_result(run.result);
  Json::Value input = encode_input(run.input);
  return Json::Object(allocator)
      .add("algorithm", run.algorithm)
      .add("input", std::move(input))
      .add("result", std::move(result))
      .add("trace", std::move(trace))
      .take();
}

// Receives each event of a run as the run makes it.
template <class Event>
using Emit = std::function<void(Event&&)>;

// Longest trace a run writes: an answer of a few gigabytes is as much as a client can read and
// hold on a machine of this size (23 GB). A longer trace is refused, before anything of the
// answer is written.
inline constexpr std::uint64_t max_trace_bytes = std::uint64_t{4} << 30;
inline constexpr const char* max_trace_text = "4 GiB";

// The exact length of a trace's text, counted while the run makes it and refused with
// `refusal` once it passes `limit` bytes; the text itself is not kept.
class Trace_size {
 public:
  Trace_size(std::string refusal, std::uint64_t limit);
  Trace_size(const Trace_size&) = delete;
  Trace_size& operator=(const Trace_size&) = delete;

  // One event, written by `write` (a function of a Json::Writer) into the count.
  template <class Write>
  void add(Write&& write) {
    ++events_;
    write(writer_);
  }
  // Closes the array; the refusal, if any, comes here at the latest.
  void finish();
  std::size_t events() const { return events_; }
  // The text of the whole array, brackets included.
  std::uint64_t bytes() const { return output_.size(); }

 private:
  static void count(void* self, const char* data, std::size_t size);
  std::string refusal_;
  std::uint64_t limit_;
  Json::Output output_;
  Json::Writer writer_;
  std::size_t events_ = 0;
};

// A run document whose trace is written as the run makes it. The document's members come in
// the order "algorithm", "input", "result", "trace", and the result is known only when the run
// ends; so the run is made twice: once to count its trace and make its result, and once more,
// the same events in the same order, while the trace is written. Either way the run holds its
// own state and never its trace.
struct Streamed {
  std::string_view algorithm;
  Json::Value input;
  Json::Value result;
  std::size_t events = 0;
  std::uint64_t trace_bytes = 0;
  // Makes the run again, writing its events as an array.
  std::function<void(Json::Writer&)> write_trace;

  void write(Json::Writer& writer) const;
};

// A streamed run. `compute` (a function of an Emit<Event>, returning the result) is the run; it
// must make the same events every time and may keep only references that outlive the answer
// (the request's graph). Each event is written by `write_event` (a function of a Json::Writer
// and the event). The trace is refused with `refusal` once it passes `limit` bytes; then the
// result is encoded by `encode_result` and the input by `encode_input`, in that order, as the
// whole document's encoders are.
template <class Event, class Compute, class Write_event, class Encode_result, class Encode_input>
Streamed stream(std::string_view algorithm, std::string refusal, std::uint64_t limit, Compute compute, Write_event write_event,
                Encode_result&& encode_result, Encode_input&& encode_input) {
  Trace_size size(std::move(refusal), limit);
  auto result = compute(Emit<Event>([&](Event&& event) { size.add([&](Json::Writer& writer) { write_event(writer, event); }); }));
  size.finish();
  Streamed streamed{algorithm, Json::Value(), encode_result(result), size.events(), size.bytes(), {}};
  streamed.input = encode_input();
  streamed.write_trace = [compute, write_event](Json::Writer& writer) mutable {
    writer.StartArray();
    compute(Emit<Event>([&](Event&& event) { write_event(writer, event); }));
    writer.EndArray();
  };
  return streamed;
}

}  // namespace Vannic::Algorithm_run
