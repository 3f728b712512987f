/*
 * Both entry points bind the algorithm name and pack source, sink and strategy into the shared
 * parameters, so the strategy is always set here.
 */
#include "mfmc/ford_fulkerson.hpp"

namespace Vannic::Ford_fulkerson {

namespace {

constexpr std::string_view algorithm = "flow.ford-fulkerson";

}  // namespace

Flow_core::Run run(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Flow_core::Strategy strategy) {
  return Flow_core::run(algorithm, graph, {source_id, sink_id, strategy});
}

Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Flow_core::Strategy strategy,
                               Json::Allocator& allocator) {
  // No limit is passed, so the default bound on trace bytes applies.
  return Flow_core::stream(algorithm, graph, {source_id, sink_id, strategy}, allocator);
}

}  // namespace Vannic::Ford_fulkerson
