#include "mfmc/edmonds_karp.hpp"

namespace Vannic::Edmonds_karp {

Flow_core::Run run(const Graph::t& graph, const std::string& source_id, const std::string& sink_id) {
  std::vector<Flow_core::Event_t> trace;
  Flow_core::Result result = Flow_core::compute(graph, source_id, sink_id, Flow_core::Strategy::bfs, trace);
  return Algorithm_run::make("flow.edmonds-karp", Algorithm_run::Graph_input<Flow_core::Parameters>{&graph, {source_id, sink_id, std::nullopt}},
                             std::move(result), std::move(trace));
}

}  // namespace Vannic::Edmonds_karp
