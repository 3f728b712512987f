/*
 * Drives the planarity run both whole and step by step, and checks what it reports: an embedding
 * for planar graphs, a sequence of distinct obstructions for others. A run begins with start, goes
 * on through step until a Finished result, and may be ended early by cancel. Hand-made graphs pin
 * exact results, while seeded random graphs are checked through verify_embedding, recognize and
 * verify. The last tests go one layer down to Boyer_myrvold::run, comparing runs that share a
 * workspace with runs on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "planarity/planarity.hpp"
#include "planarity_graphs.hpp"

namespace Vannic::planarity_run_test {
namespace {

using Planarity_graphs::edge_list;
using Planarity_graphs::make;
using Planarity_graphs::embed;
using Planarity_graphs::complete;
using Planarity_graphs::complete_bipartite;
using Planarity_graphs::random_planar;
using Planarity_graphs::random_nonplanar;
using Kuratowski::kind;

// Runs to the end without a callback for the obstructions.
Planarity::finished_run run_all(const Graph::t& g) { return Planarity::run(g); }

TEST(PlanarityRun, CompleteGraphsAreSingleObstructions) {
  struct Case {
    const char* name;
    int n;
    edge_list edges;
    kind expected;
    std::size_t paths;
  };
  for (const auto& c : {Case{"K5", 5, complete(5), kind::K5, 10}, Case{"K3,3", 6, complete_bipartite(3, 3), kind::K33, 9}}) {
    SCOPED_TRACE(c.name);
    auto g = make(c.n, c.edges);
    auto s = Planarity::start(g);
    // The very first step must already deliver the obstruction, before any Continue.
    auto first = Planarity::step(s);
    ASSERT_EQ(first.tag, Planarity::step_result::tag::Obstruction);
    const auto& o = *first.obstruction;
    EXPECT_EQ(o.kind, c.expected);
    std::vector<int> all(c.n);
    // Every vertex of these two graphs is a branch vertex, listed in ascending order.
    for (int i = 0; i < c.n; ++i) all[i] = i;
    EXPECT_EQ(o.branch_vertices, all);
    ASSERT_EQ(o.paths.size(), c.paths);
    for (const auto& p : o.paths) EXPECT_EQ(p.edges.size(), 1u);
    if (c.expected == kind::K33) {
      EXPECT_EQ(o.first_part, (std::vector<int>{0, 1, 2}));
      EXPECT_EQ(o.second_part, (std::vector<int>{3, 4, 5}));
    } else {
      EXPECT_TRUE(o.first_part.empty());
      EXPECT_TRUE(o.second_part.empty());
    }
    // Points at r, which is declared outside the loop so that the final result is still there
    // after it.
    const Planarity::step_result* last = nullptr;
    Planarity::step_result r;
    do {
      r = Planarity::step(s);
      last = &r;
    } while (r.tag == Planarity::step_result::tag::Continue);
    // The loop stops at the first result that is not Continue, so a second obstruction would end
    // it too and fail here.
    ASSERT_EQ(last->tag, Planarity::step_result::tag::Finished);
    EXPECT_EQ(last->run->result.obstructions.size(), 1u);
    EXPECT_EQ(last->run->result.enumeration, Planarity::enumeration::Complete);
    EXPECT_EQ(last->run->result.planar, std::optional<bool>(false));
    EXPECT_FALSE(last->run->result.embedding);
  }
}

TEST(PlanarityRun, RandomPlanarGraphsEmbedAndVerify) {
  // The fixed seed makes the sequence repeatable, and the round number in a failure message leads
  // back to the graph.
  std::mt19937_64 random(20261217);
  for (int round = 0; round < 150; ++round) {
    std::uniform_int_distribution<int> size(0, 40);
    const int n = size(random);
    // Odd rounds keep the whole triangulation, even rounds 0.6 of its edges. Sizes start at 0, so
    // the empty graph can come up as well.
    auto g = make(n, random_planar(random, n, round % 2 ? 1.0 : 0.6));
    auto run = run_all(g);
    ASSERT_EQ(run.result.planar, std::optional<bool>(true)) << "round " << round;
    ASSERT_TRUE(run.result.embedding);
    EXPECT_TRUE(Planarity::verify_embedding(g, *run.result.embedding));
    EXPECT_TRUE(run.result.obstructions.empty());
    EXPECT_EQ(run.result.enumeration, Planarity::enumeration::Complete);
  }
}

TEST(PlanarityRun, RandomNonplanarGraphsGiveRecognisedDistinctObstructions) {
  std::mt19937_64 random(77);
  for (int round = 0; round < 60; ++round) {
    int n = 0;
    auto edges = random_nonplanar(random, n);
    auto g = make(n, edges);
    // The enumeration may run for a long time; its first steps are enough here.
    auto s = Planarity::start(g);
    std::set<std::vector<int>> keys;
    // Steps are counted, not obstructions: a Continue uses up one of the 20 too. Only the first
    // step has to give an obstruction.
    for (int i = 0; i < 20; ++i) {
      auto r = Planarity::step(s);
      if (r.tag == Planarity::step_result::tag::Finished) break;
      if (i == 0) {
        ASSERT_EQ(r.tag, Planarity::step_result::tag::Obstruction) << "round " << round;
      }
      if (r.tag != Planarity::step_result::tag::Obstruction) continue;
      const auto& o = *r.obstruction;
      auto key = Kuratowski::edges(o);
      // Recognises the obstruction afresh from its bare edge set, so that its kind is confirmed
      // independently of what the step reported.
      auto recognised = Kuratowski::recognize(g, key);
      ASSERT_TRUE(recognised);
      EXPECT_EQ(recognised->kind, o.kind);
      EXPECT_TRUE(Kuratowski::verify(g, o));
      // insert returns false for an edge set already seen, which is how a repeated obstruction is
      // caught.
      EXPECT_TRUE(keys.insert(key).second);
    }
    EXPECT_EQ(s.planar, std::optional<bool>(false));
  }
}

TEST(PlanarityRun, K7StopsAtTheLimit) {
  auto g = make(7, complete(7));
  int reported = 0;
  // The callback is counted on its own and must agree with the list in the result, so no
  // obstruction is stored without being reported.
  auto run = Planarity::run(g, [&](const Kuratowski::obstruction&) { ++reported; });
  EXPECT_EQ(reported, 50);
  ASSERT_EQ(run.result.obstructions.size(), 50u);
  std::set<std::vector<int>> keys;
  for (const auto& o : run.result.obstructions) {
    EXPECT_TRUE(Kuratowski::verify(g, o));
    keys.insert(Kuratowski::edges(o));
  }
  EXPECT_EQ(keys.size(), 50u);
  EXPECT_EQ(run.result.enumeration, Planarity::enumeration::Limit_reached);
}

TEST(PlanarityRun, SmallPlanarGraphs) {
  struct Case {
    const char* name;
    int n;
    edge_list edges;
  };
  for (const auto& c : {Case{"empty", 0, {}}, Case{"single vertex", 1, {}}, Case{"triangle", 3, {{0, 1}, {1, 2}, {2, 0}}},
                        Case{"K4", 4, complete(4)}, Case{"K2,3 plus isolated", 6, complete_bipartite(2, 3)},
                        Case{"loops and parallels", 2, {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {1, 1}}}}) {
    SCOPED_TRACE(c.name);
    auto g = make(c.n, c.edges);
    auto run = run_all(g);
    EXPECT_EQ(run.result.planar, std::optional<bool>(true));
    ASSERT_TRUE(run.result.embedding);
    // Isolated vertices have a rotation too, an empty one; in the K2,3 case that is vertex 5.
    ASSERT_EQ(run.result.embedding->size(), static_cast<std::size_t>(c.n));
    std::size_t darts = 0;
    for (const auto& rotation : *run.result.embedding) darts += rotation.size();
    // Each edge has two darts, and a self-loop puts both at the same vertex. The case with loops
    // and parallels has 5 edges and hence 10 darts.
    EXPECT_EQ(darts, 2 * c.edges.size());
    EXPECT_TRUE(Planarity::verify_embedding(g, *run.result.embedding));
    EXPECT_EQ(run.result.enumeration, Planarity::enumeration::Complete);
  }
}

TEST(PlanarityRun, LoopsComeFirstAndParallelEdgesSitSideBySide) {
  // a-b, b-c, a-c, a loop at a, and b-a parallel to a-b.
  auto g = make(3, {{0, 1}, {1, 2}, {0, 2}, {0, 0}, {1, 0}});
  auto run = run_all(g);
  ASSERT_TRUE(run.result.embedding);
  const auto& rotation = *run.result.embedding;
  ASSERT_EQ(rotation[0].size(), 5u);
  // Edge e has dart 2e at its source and 2e+1 at its target. The loop is edge 3, so its darts 6
  // and 7 open the rotation at vertex 0, followed in some order by 0, 4 and 9.
  EXPECT_EQ(rotation[0][0], 6);
  EXPECT_EQ(rotation[0][1], 7);
  // Tells whether b comes directly after a, with the list read as a circle: the last entry is
  // followed by the first.
  auto follows = [](const std::vector<int>& list, int a, int b) {
    auto at = std::find(list.begin(), list.end(), a) - list.begin();
    return list[(at + 1) % list.size()] == b;
  };
  EXPECT_TRUE(follows(rotation[0], 0, 9));  // ascending at the source end of e0
  // Edges 0 and 4 are parallel. At vertex 0 their darts are 0 and 9, in the order e0, e4; at
  // vertex 1 they are 8 and 1, in the order e4, e0. The order has to turn round for the two edges
  // not to cross.
  EXPECT_TRUE(follows(rotation[1], 8, 1));  // descending at the other end
}

TEST(PlanarityRun, VerifyEmbeddingRejectsMalformedRotations) {
  // Three parallel edges, with darts 0, 2, 4 at vertex 0 and 1, 3, 5 at vertex 1. Opposite orders
  // at the ends bound three faces, and 2 - 3 + 3 = 2 is Euler's count for the plane. Equal orders
  // give a single face, and 2 - 3 + 1 = 0 is not planar.
  auto g = make(2, {{0, 1}, {0, 1}, {0, 1}});
  struct Case {
    const char* name;
    Planarity::embedding rotation;
    bool valid;
  };
  for (const auto& c : {Case{"opposite orders", {{0, 2, 4}, {5, 3, 1}}, true},
                        Case{"same order at both ends", {{0, 2, 4}, {1, 3, 5}}, false},
                        Case{"missing dart", {{0, 2, 4}, {5, 3}}, false},
                        Case{"dart twice", {{0, 2, 4, 0}, {5, 3, 1}}, false},
                        Case{"dart at the wrong vertex", {{0, 2, 4, 1}, {5, 3}}, false},
                        Case{"dart out of range", {{0, 2, 4}, {5, 3, 1, 6}}, false},
                        Case{"wrong length", {{0, 2, 4}}, false}}) {
    EXPECT_EQ(Planarity::verify_embedding(g, c.rotation), c.valid) << c.name;
  }
}

TEST(PlanarityRun, CancelAndFinishKeepTheFirstRun) {
  auto g = make(5, complete(5));
  auto fresh = Planarity::start(g);
  const auto& cancelled = Planarity::cancel(fresh);
  // No step was made, so there is no decision yet: planar is empty, not false.
  EXPECT_EQ(cancelled.result.planar, std::nullopt);
  EXPECT_FALSE(cancelled.result.embedding);
  EXPECT_TRUE(cancelled.result.obstructions.empty());
  EXPECT_EQ(cancelled.result.enumeration, Planarity::enumeration::Cancelled);
  EXPECT_TRUE(cancelled.trace.empty());
  // Compares addresses: a step after the end hands out the same run again instead of building
  // another.
  EXPECT_EQ(Planarity::step(fresh).run, &cancelled);

  auto triangle = make(3, {{0, 1}, {1, 2}, {2, 0}});
  auto done = Planarity::start(triangle);
  ASSERT_EQ(Planarity::step(done).tag, Planarity::step_result::tag::Finished);
  // Cancelling a finished run changes nothing; it still says Complete.
  EXPECT_EQ(Planarity::cancel(done).result.enumeration, Planarity::enumeration::Complete);
}

TEST(PlanarityRun, TraceHoldsTheFirstAttemptOnly) {
  auto kinds = [](const Planarity::finished_run& run) {
    std::vector<std::string> out;
    for (const auto& e : run.trace) out.push_back(e.kind);
    return out;
  };
  auto triangle = make(3, {{0, 1}, {1, 2}, {2, 0}});
  auto t = kinds(run_all(triangle));
  EXPECT_EQ(std::count(t.begin(), t.end(), "discover"), 3);
  // A depth-first search of a triangle has two tree edges and one back edge, and just the back
  // edge yields an embed-edge event.
  EXPECT_EQ(std::count(t.begin(), t.end(), "embed-edge"), 1);

  // These edges form a tree. Without a back edge there is nothing to walk up from.
  auto path = make(4, {{0, 1}, {1, 2}, {1, 3}});
  auto p = kinds(run_all(path));
  EXPECT_EQ(std::count(p.begin(), p.end(), "walkup"), 0);

  auto k7 = make(7, complete(7));
  auto first_only = Planarity::start(k7);
  // One step covers the first attempt, so cancelling right after it yields the trace of that
  // attempt alone. The full run makes many more, yet must show the same trace. first_trace is a
  // reference, so first_only has to stay alive until the comparison.
  Planarity::step(first_only);
  const auto& first_trace = Planarity::cancel(first_only).trace;
  auto whole = run_all(k7);
  EXPECT_EQ(whole.trace, first_trace);
  auto k = kinds(whole);
  auto blocked = std::find(k.begin(), k.end(), "blocked");
  ASSERT_NE(blocked, k.end());
  // Makes sure that an event follows before blocked[1] reads it.
  ASSERT_NE(blocked + 1, k.end());
  EXPECT_EQ(blocked[1].rfind("isolate-", 0), 0u);
}

TEST(PlanarityRun, EdgeDirectionPlaysNoPart) {
  auto directed = make(5, complete(5), true);
  EXPECT_EQ(run_all(directed).result.planar, std::optional<bool>(false));
  auto cycle = make(3, {{0, 1}, {1, 2}, {2, 0}}, true);
  EXPECT_EQ(run_all(cycle).result.planar, std::optional<bool>(true));
}

// Runs through one workspace take over the previous run's depth-first search up to where it
// departs; every such run must end as a run on its own would, whatever the masks in between:
// removed sets that grow as the obstruction search makes them, sets that shrink again, removed
// edges whose parallel edges take their place, and runs with a sink among them.
TEST(PlanarityRun, WorkspaceRunsEndAsRunsOnTheirOwn) {
  std::mt19937_64 random(123);
  for (int round = 0; round < 40; ++round) {
    // Between 6 and 45 vertices, and from n to 4n - 1 edges, with self-loops possible.
    const int n = 6 + static_cast<int>(random() % 40);
    const int m = n + static_cast<int>(random() % (3 * n));
    edge_list edges;
    for (int e = 0; e < m; ++e) {
      // Drawn even when the edge turns out to be a double and a is not needed; moving the draw
      // would change every graph that follows from the seed.
      const int a = static_cast<int>(random() % n);
      // Every fifth edge doubles an earlier one.
      if (e > 0 && e % 5 == 0) {
        edges.push_back(edges[random() % edges.size()]);
        continue;
      }
      edges.emplace_back(a, static_cast<int>(random() % n));
    }
    auto g = make(n, edges);
    // One workspace serves all 25 steps of a round, which is what lets a run build on the one
    // before.
    Boyer_myrvold::workspace space(g);
    std::vector<int> removed;
    for (int step = 0; step < 25; ++step) {
      // About one step in four takes an entry back out. The same edge can be in the list twice,
      // and then it stays masked until both entries are gone.
      if (!removed.empty() && random() % 4 == 0)
        removed.erase(removed.begin() + static_cast<long>(random() % removed.size()));
      else
        removed.push_back(static_cast<int>(random() % m));
      std::vector<bool> mask(m, true);
      for (int e : removed) mask[e] = false;
      std::vector<Boyer_myrvold::trace_event> events;
      Boyer_myrvold::sink emit;
      // Steps 3, 10, 17 and 24 run with a sink, between runs without one.
      if (step % 7 == 3) emit = [&](const Boyer_myrvold::trace_event& e) { events.push_back(e); };
      auto shared = Boyer_myrvold::run(emit, space, mask);
      // The separate run gets a sink exactly when the shared one has it, so both are made under
      // the same conditions. Its events are dropped.
      auto alone = Boyer_myrvold::run(emit ? Boyer_myrvold::sink([](const auto&) {}) : Boyer_myrvold::sink(), g, mask);
      const std::string where = "round " + std::to_string(round) + " step " + std::to_string(step);
      // Both must hold the same alternative before std::get is used on the second, since it throws
      // for the wrong one.
      ASSERT_EQ(shared.index(), alone.index()) << where;
      if (auto* planar = std::get_if<Boyer_myrvold::planar>(&shared)) {
        EXPECT_EQ(planar->rotation, std::get<Boyer_myrvold::planar>(alone).rotation) << where;
        continue;
      }
      auto& a = std::get<Boyer_myrvold::nonplanar>(shared);
      auto& b = std::get<Boyer_myrvold::nonplanar>(alone);
      EXPECT_EQ(a.vertex, b.vertex) << where;
      EXPECT_EQ(a.root, b.root) << where;
      const auto& x = a.final_state;
      const auto& y = b.final_state;
      EXPECT_EQ(x.dfs_index, y.dfs_index) << where;
      EXPECT_EQ(x.parent_edge, y.parent_edge) << where;
      EXPECT_EQ(x.lowpoint, y.lowpoint) << where;
      EXPECT_EQ(x.least_ancestor, y.least_ancestor) << where;
      EXPECT_EQ(x.next_link, y.next_link) << where;
      EXPECT_EQ(x.prev_link, y.prev_link) << where;
      EXPECT_EQ(x.owner, y.owner) << where;
      for (int v = 0; v < n; ++v) {
        std::vector<int> children_x, children_y;
        // Children are compared by following the links from first_child until -1, so their order
        // counts as well.
        for (int c = x.first_child[v]; c != -1; c = x.next_sibling[c]) children_x.push_back(c);
        for (int c = y.first_child[v]; c != -1; c = y.next_sibling[c]) children_y.push_back(c);
        EXPECT_EQ(children_x, children_y) << where << " vertex " << v;
        auto back_x = Boyer_myrvold::back_edges(x, v);
        auto back_y = Boyer_myrvold::back_edges(y, v);
        EXPECT_TRUE(std::equal(back_x.begin(), back_x.end(), back_y.begin(), back_y.end())) << where << " vertex " << v;
      }
      // Both states must also lead to the same isolated obstruction. This has to come before
      // recycle, because x refers to the state that is moved away there.
      EXPECT_EQ(Kuratowski::isolate(x, {a.vertex, a.root}), Kuratowski::isolate(y, {b.vertex, b.root})) << where;
      // Gives the final state back to the workspace for later runs. A planar outcome skips this
      // through the continue above.
      space.recycle(std::move(a.final_state));
    }
  }
}

TEST(PlanarityRun, MaskOfTheWrongLengthIsRefused) {
  auto g = make(3, {{0, 1}, {1, 2}});
  std::vector<Boyer_myrvold::trace_event> events;
  try {
    // One mask entry for two edges. The refusal has to come before the first event, so the sink
    // must have received nothing.
    Boyer_myrvold::run([&](const auto& e) { events.push_back(e); }, g, {true});
    FAIL() << "no refusal";
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "planarity edge mask length");
  }
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace Vannic::planarity_run_test
