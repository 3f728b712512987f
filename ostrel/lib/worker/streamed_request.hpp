#pragma once
// A worker request read in one pass over its line, its arguments decoded into canonical values
// as the reader meets them: a large chain never exists as a JSON document next to its values.
// The rest of the request becomes a small document whose "arguments" is an empty array.
//
// Only requests of the usual shape are read this way: valid JSON within the nesting limit, an
// object with one "arguments" array, every argument a valid canonical value whose members come
// in the order the engine writes them ("$type" first; a rational's two components in either
// order) with nothing else beside them. For any other line `read` gives nothing, and the caller parses the
// line whole, which words every error as before.

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_text.hpp"

namespace Streamed_request {

// Whether the first argument of the named operation (the request's "operation", when it comes
// before the arguments) may be read as a `Graph_argument`: only the operations that build their
// chain from it and read nothing else of it take one.
using graph_argument_filter = std::function<bool(std::string_view operation)>;

// The decoded arguments, the rest of the request in `envelope`; nothing (and `envelope` null)
// when the line is not of the usual shape. The line is read in place: what it holds afterwards
// is undefined when the arguments are given, and the line as it came when nothing is. A first
// argument that `compact_graph_for` admits and that is a plain graph becomes a `Graph_argument`;
// any other first argument is read as canonical values.
std::optional<std::vector<Canonical_value::t>> read(std::string& line, Json_text::document& envelope,
                                                   const graph_argument_filter& compact_graph_for = {});
// The same for a text followed by a zero byte.
std::optional<std::vector<Canonical_value::t>> read(std::span<char> line, Json_text::document& envelope,
                                                   const graph_argument_filter& compact_graph_for = {});

}  // namespace Streamed_request
