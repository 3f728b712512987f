#pragma once
// The result shape of every algorithm operation: which algorithm ran, on what input, with what
// result, and the trace of events that led there, first event first.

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

}  // namespace Vannic::Algorithm_run
