#include "mfmc/ford_fulkerson.hpp"

namespace Vannic::Ford_fulkerson {

Flow_core::Run run(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Flow_core::Strategy strategy) {
  std::vector<Flow_core::Event_t> trace;
  Flow_core::Result result = Flow_core::compute(graph, source_id, sink_id, strategy, trace);
  return Algorithm_run::make("flow.ford-fulkerson", Algorithm_run::Graph_input<Flow_core::Parameters>{&graph, {source_id, sink_id, strategy}},
                             std::move(result), std::move(trace));
}

}  // namespace Vannic::Ford_fulkerson
