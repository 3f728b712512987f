/*
 * Takes a single step of a new Planarity run and turns it into either an embedding or an
 * obstruction; require_planar_embedding builds on this and refuses the obstruction case.
 */
#include "worker_api/planarity_check.hpp"

#include "errors.hpp"

namespace Vannic::Worker_api {

planarity_decision check_planarity(const Graph::t& graph) {
  auto state = Planarity::start(graph);
  auto first = Planarity::step(state);
  switch (first.tag) {
    case Planarity::step_result::tag::Finished:
      return {first.run->result.embedding, std::nullopt};
    case Planarity::step_result::tag::Obstruction:
      return {std::nullopt, std::move(first.obstruction)};
    // Continue would mean that the first step decided nothing, which breaks the invariant and ends
    // in the Failure below.
    case Planarity::step_result::tag::Continue:
      break;
  }
  throw Failure("initial planarity decision invariant");
}

Planarity::embedding require_planar_embedding(const Graph::t& graph) {
  auto decision = check_planarity(graph);
  if (!decision.embedding) throw Invalid_argument("Untangle requires a planar graph");
  return std::move(*decision.embedding);
}

}  // namespace Vannic::Worker_api
