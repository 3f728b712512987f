#pragma once
// The engine side of the graphs worker protocol: request envelope checks, responses with the
// echo of "requestId" and "operation", the two error codes, the capabilities document, and the
// text-to-text entry of the request loop.

#include <array>
#include <string>
#include <string_view>

#include "json.hpp"

namespace Vannic::Worker_api {

inline constexpr std::string_view protocol = "zelvora-graphs-worker/v3";

// Every operation of the protocol, in the order of the capabilities document.
inline constexpr std::array<std::string_view, 40> operation_names = {
    "planarity.check",
    "planarity.untangle-faces",
    "planarity.untangle",
    "planarity.untangle-fixed",
    "planarity.boyer-myrvold",
    "properties.analyze",
    "traversal.bfs",
    "traversal.dfs",
    "shortest-path.dijkstra",
    "shortest-path.bellman-ford",
    "mst.prim",
    "mst.kruskal",
    "flow.edmonds-karp",
    "cut.karger",
    "cut.stoer-wagner",
    "matching.hopcroft-karp",
    "shortest-path.floyd-warshall",
    "traversal.hierholzer",
    "flow.dinic",
    "ordering.kahn",
    "connectivity.tarjan",
    "flow.ford-fulkerson",
    "connectivity.bridges-articulation",
    "shortest-path.a-star",
    "trees.bst.search",
    "trees.bst.insert",
    "trees.bst.delete",
    "trees.avl.search",
    "trees.avl.insert",
    "trees.avl.delete",
    "trees.binary-heap.build",
    "trees.binary-heap.peek",
    "trees.binary-heap.insert",
    "trees.binary-heap.extract-root",
    "trees.two-three.search",
    "trees.two-three.insert",
    "trees.two-three.delete",
    "trees.red-black.search",
    "trees.red-black.insert",
    "trees.red-black.delete",
};

// A request member: the first member with this key when the request is an object.
inline const Json::Value* member(const Json::Value& request, std::string_view key) { return Json::member(request, key); }

// Refuses a request whose envelope is wrong (Invalid_argument).
void validate_request(const Json::Value& request);

// {"protocol", "kind": kind, "requestId", "operation"}: the echoes are the request's members
// unchanged, or null when absent. Callers add the remaining members.
Json::Object envelope(std::string_view kind, const Json::Value* request, Json::Allocator& allocator);

// The failed response with this code and message.
Json::Value failure(const Json::Value* request, std::string_view code, std::string_view message,
                    Json::Allocator& allocator);

// The completed response carrying this value.
Json::Value completed(const Json::Value* request, Json::Value value, Json::Allocator& allocator);

// Answers one request document: writes the completed response with the operation's value, or
// the "invalid_request" failed response for any refusal, to `output` (without a newline). A
// refusal always comes before the first byte. Other errors propagate (fatal).
void execute(const Json::Value& request, Json::Output& output);

// Parses one request line and writes its response to `output`; a line that is not JSON gets
// "invalid_json".
void answer_line(std::string_view text, Json::Output& output);

// The response to one request line, as text.
std::string handle_json(std::string_view text);

Json::Value capabilities(Json::Allocator& allocator);

}  // namespace Vannic::Worker_api
