#pragma once
// Ostrel's process entry: the command line, the two line protocols over standard input and
// output, and the one-document modes.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_text.hpp"
#include "worker/input_line.hpp"

namespace Ostrel {

inline constexpr std::string_view usage =
    "Usage: Ostrel [--validate|--list-operations|--worker|--worker-capabilities]";

// Runs the mode the arguments (without the program path) select; returns the exit status.
int main(const std::vector<std::string>& arguments);

// Writes one compact document and a line feed, then flushes; a failed write throws. With
// `value`, the value's canonical JSON is written, as it is encoded, in the place of the
// document's last value, a null (the value of a worker response's returned outcome,
// `Worker_api::answer`).
void emit(const Json_text::value& document, const Canonical_value::t* value = nullptr);

// The document with the extra fields in front of its own (a non-object is left as it is).
Json_text::value add_fields(std::vector<std::pair<std::string, Json_text::value>> fields, Json_text::value document,
                            Json_text::allocator& a);

// Reads standard input line by line (the last line needs no line feed) until its end.
void loop(const std::function<void(input_line)>& handler);

// Each answers one line, which it lets go of once it has read it.
void process_worker_line(input_line line);
void process_line(input_line line);

// The version text of the exact matrix library linked into this program.
std::string flint_version();
// Native kernel calls made so far in this process.
long long backend_calls();

}  // namespace Ostrel
