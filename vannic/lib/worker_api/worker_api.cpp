/*
 * Answers requests of the worker protocol, from a line of text to the response. handle_json wraps
 * answer_line, which parses the text and passes the document to execute; that checks the envelope,
 * lets dispatch find and run the operation, and writes the result. Text that does not parse and
 * requests that are refused end in failure instead. The graph and the allocator belong to execute,
 * because an answer may still depend on them while it is written.
 */
#include "worker_api/worker_api.hpp"

#include "errors.hpp"
#include "graph.hpp"
#include "worker_api/arguments.hpp"
#include "worker_api/operation_table.hpp"

namespace Vannic::Worker_api {

namespace {

Json::Value echo(const Json::Value* request, std::string_view key, Json::Allocator& allocator) {
  // The request is null when the line could not be parsed, and both echoes are then null. A member
  // that is found is copied, since adding a RapidJSON value to another object moves it out of its
  // old place.
  const Json::Value* value = request ? member(*request, key) : nullptr;
  return value ? Json::copy(*value, allocator) : Json::null();
}

// The operation's value: tree and heap operations are recognised by name first; every other
// request has its graph read before the name is examined further.
// The graph is kept in `graph`: a streamed answer reads it again while it is written.
Operation_table::Answer dispatch(const Json::Value& request, Json::Allocator& allocator, std::optional<Graph::t>& graph) {
  auto name = Json::as_string(member(request, "operation"));
  // A missing name, a name that is not text and an unknown name all leave entry null, and so share
  // the refusal below.
  const Operation_table::Entry* entry = name ? Operation_table::find(*name) : nullptr;
  if (entry != nullptr && !entry->reads_graph) return entry->run({request, allocator, nullptr});

  // Comes before the check for an unknown name, so an unsupported operation with a bad graph is
  // refused for the graph.
  graph.emplace(Graph::of_json(Arguments::object(request, "graph")));
  if (entry == nullptr) throw Invalid_argument("unsupported operation");
  // The pointer leads into the caller's optional, not to a local, so it stays valid after this
  // function returns.
  return entry->run({request, allocator, &*graph});
}

}  // namespace

void validate_request(const Json::Value& request) {
  // A missing or non-text member yields no string, which compares unequal, so absence needs no
  // test of its own. The checks run in a fixed order: protocol, kind, requestId.
  if (Json::as_string(member(request, "protocol")) != protocol) throw Invalid_argument("unsupported protocol");
  if (Json::as_string(member(request, "kind")) != "request") throw Invalid_argument("expected a request");
  auto id = Json::as_string(member(request, "requestId"));
  if (!id || id->empty()) throw Invalid_argument("requestId must be a nonempty string");
}

Json::Object envelope(std::string_view kind, const Json::Value* request, Json::Allocator& allocator) {
  Json::Object object(allocator);
  object.add("protocol", protocol)
      .add("kind", kind)
      .add("requestId", echo(request, "requestId", allocator))
      .add("operation", echo(request, "operation", allocator));
  // Returned still open: failure and completed add "outcome" and only then take the value.
  return object;
}

Json::Value failure(const Json::Value* request, std::string_view code, std::string_view message,
                    Json::Allocator& allocator) {
  Json::Value error = Json::Object(allocator).add("code", code).add("message", message).take();
  Json::Value outcome = Json::Object(allocator).add("kind", "failed").add("error", std::move(error)).take();
  return envelope("response", request, allocator).add("outcome", std::move(outcome)).take();
}

Json::Value completed(const Json::Value* request, Json::Value value, Json::Allocator& allocator) {
  Json::Value outcome = Json::Object(allocator).add("kind", "completed").add("value", std::move(value)).take();
  return envelope("response", request, allocator).add("outcome", std::move(outcome)).take();
}

void execute(const Json::Value& request, Json::Output& output) {
  Json::Document values;
  Json::Allocator& allocator = values.GetAllocator();
  // A streamed answer reads the graph, and a plain one holds values made with the allocator, so
  // both are declared before the answer and outlive it.
  std::optional<Graph::t> graph;
  Operation_table::Answer answer;
  // Nothing has been written yet while this block runs, so a refusal can still be a complete
  // response of its own. Only Invalid_argument is turned into one.
  try {
    validate_request(request);
    answer = dispatch(request, allocator, graph);
  } catch (const Invalid_argument& refusal) {
    Json::Writer writer(output);
    failure(&request, "invalid_request", refusal.what(), allocator).Accept(writer);
    return;
  }
  // The completed response of `completed`, written member by member so that a streamed value
  // goes straight to the output.
  Json::Writer writer(output);
  writer.StartObject();
  // Unlike the helper of the same name, this writes the request's member directly to the output,
  // with no copy.
  auto echo = [&](const char* key) {
    writer.Key(key);
    if (const Json::Value* value = member(request, key))
      value->Accept(writer);
    else
      writer.Null();
  };
  writer.Key("protocol");
  writer.String(protocol.data(), static_cast<rapidjson::SizeType>(protocol.size()));
  writer.Key("kind");
  writer.String("response");
  echo("requestId");
  echo("operation");
  writer.Key("outcome");
  writer.StartObject();
  writer.Key("kind");
  writer.String("completed");
  writer.Key("value");
  // The key "value" is already written, so a streamed answer must write exactly one JSON value
  // here to keep the object well formed.
  if (auto* streamed = std::get_if<Algorithm_run::Streamed>(&answer))
    streamed->write(writer);
  else
    std::get<Json::Value>(answer).Accept(writer);
  writer.EndObject();
  writer.EndObject();
}

void answer_line(std::string_view text, Json::Output& output) {
  auto parsed = Json::parse(text);
  if (auto* error = std::get_if<Json::Syntax_error>(&parsed)) {
    Json::Document response;
    Json::Writer writer(output);
    // There is no document to echo from, so "requestId" and "operation" are null in this response.
    failure(nullptr, "invalid_json", error->message, response.GetAllocator()).Accept(writer);
    return;
  }
  execute(std::get<Json::Document>(parsed), output);
}

std::string handle_json(std::string_view text) {
  std::string response;
  Json::Output output(response);
  answer_line(text, output);
  // Must come before the return, as the output may still hold characters that have not reached the
  // string.
  output.Flush();
  return response;
}

Json::Value capabilities(Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("protocol", protocol)
      .add("kind", "capabilities")
      .add("operations", Json::strings(operation_names, allocator))
      .take();
}

}  // namespace Vannic::Worker_api
