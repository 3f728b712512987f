// Untangling through the protocol: the planar embedding every untangling operation starts from,
// the face listing, the straight-line layout documents and their refusals.
#include <gtest/gtest.h>

#include "errors.hpp"
#include "planarity/planarity.hpp"
#include "planarity_graphs.hpp"
#include "support.hpp"
#include "worker_api/planarity_check.hpp"

namespace Vannic {
namespace {

TEST(UntangleProtocol, OnlyPlanarGraphsGiveAnEmbedding) {
  const Graph::t triangle = Planarity_graphs::make(3, {{0, 1}, {1, 2}, {2, 0}, {0, 0}});
  const auto rotation = Worker_api::require_planar_embedding(triangle);
  EXPECT_TRUE(Planarity::verify_embedding(triangle, rotation));

  for (const auto& edges : {Planarity_graphs::complete(5), Planarity_graphs::complete_bipartite(3, 3)}) {
    const Graph::t g = Planarity_graphs::make(6, edges);
    try {
      Worker_api::require_planar_embedding(g);
      ADD_FAILURE() << "a non-planar graph gave an embedding";
    } catch (const Invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Untangle requires a planar graph");
    }
  }
}

}  // namespace
}  // namespace Vannic
