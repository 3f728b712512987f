#pragma once
// The worker protocol spoken with the application: request checks, execution, progress lines,
// the response document and the capabilities document.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_text.hpp"

namespace Worker_api {

inline constexpr std::string_view protocol = "zelvora-chain-worker/v1";

struct operation {
  std::string_view worker;         // name on this protocol
  std::string_view compatibility;  // name the dispatcher runs
};
// The 57 worker operations in capability order.
const std::vector<operation>& operations();

struct progress_place {
  std::string_view worker;
  long long argument_index;
  std::vector<std::string> property_path;
};
const std::vector<progress_place>& progress_operations();

// The operations whose first argument, their chain's graph, may arrive as a `Graph_argument`:
// they build their chain from it and read nothing else of it but its state ids.
bool takes_graph_argument(std::string_view worker_operation);

using progress_function = std::function<void(const Canonical_value::t&)>;

// What a request is answered with: the response document and, for a returned outcome, the
// operation's value, for which the document's outcome holds null. The line is written with the
// value's canonical JSON in that place as it is encoded (`Ostrel::emit`), so that a large result
// is neither built as a document nor held as text.
struct answer {
  answer(Json_text::value document) : response(std::move(document)) {}
  answer(Json_text::value document, Canonical_value::t value)
      : response(std::move(document)), returned(std::move(value)) {}
  Json_text::value response;
  std::optional<Canonical_value::t> returned;
};

// The answer (without `backendCalls`) to a parsed request. Never fails. `release`, when
// given, is called once the arguments are decoded, before the operation runs; the request is
// not read after it, so the caller may free the request document there. `decoded`, when given,
// holds the arguments already read from the line (`Streamed_request`), and the request's own
// "arguments" array is not decoded.
answer execute_json(const progress_function* progress, const Json_text::value& request, Json_text::allocator& a,
                    const std::function<void()>& release = {},
                    std::optional<std::vector<Canonical_value::t>> decoded = std::nullopt);
Json_text::value capabilities_json(Json_text::allocator& a);
Json_text::value response(const std::optional<std::string>& request_id, const std::optional<std::string>& operation,
                          Json_text::value outcome, Json_text::allocator& a);
Json_text::value failed(const std::optional<std::string>& request_id, const std::optional<std::string>& operation,
                        std::string_view code, std::string_view message, Json_text::allocator& a);
std::optional<std::string> string_field(std::string_view name, const Json_text::value& document);
std::optional<std::string> nonempty(std::optional<std::string> text);

}  // namespace Worker_api
