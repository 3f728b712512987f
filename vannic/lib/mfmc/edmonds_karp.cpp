/*
 * Runs the shared flow computation of Flow_core under its own algorithm name. The strategy is left
 * empty, which makes the search breadth-first and keeps pathStrategy out of the input's JSON.
 */
#include "mfmc/edmonds_karp.hpp"

namespace Vannic::Edmonds_karp {

namespace {

constexpr std::string_view algorithm = "flow.edmonds-karp";

}  // namespace

Flow_core::Run run(const Graph::t& graph, const std::string& source_id, const std::string& sink_id) {
  return Flow_core::run(algorithm, graph, {source_id, sink_id, std::nullopt});
}

Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Json::Allocator& allocator) {
  return Flow_core::stream(algorithm, graph, {source_id, sink_id, std::nullopt}, allocator);
}

}  // namespace Vannic::Edmonds_karp
