// Untangling through the protocol: the planar embedding every untangling operation starts from,
// the face listing, the straight-line layout documents and their refusals.
#include <gtest/gtest.h>

#include <sstream>

#include "errors.hpp"
#include "planarity/planarity.hpp"
#include "planarity_graphs.hpp"
#include "support.hpp"
#include "worker_api/planarity_check.hpp"

namespace Vannic::untangle_protocol_test {
namespace {

// The wanted error is raised by require_planar_embedding itself, so an operation that starts from
// it refuses a non-planar graph before it reads anything else.
TEST(UntangleProtocol, OnlyPlanarGraphsGiveAnEmbedding) {
  // The fourth edge is a loop on vertex 0. The returned rotation still has to satisfy
  // verify_embedding for the graph with that loop, although loops are left out of face walks.
  const Graph::t triangle = Planarity_graphs::make(3, {{0, 1}, {1, 2}, {2, 0}, {0, 0}});
  const auto rotation = Worker_api::require_planar_embedding(triangle);
  EXPECT_TRUE(Planarity::verify_embedding(triangle, rotation));

  // Both edge lists are built on six vertices. K3,3 uses all six, while K5 needs five and leaves
  // the last one isolated, which does not change its planarity.
  for (const auto& edges : {Planarity_graphs::complete(5), Planarity_graphs::complete_bipartite(3, 3)}) {
    const Graph::t g = Planarity_graphs::make(6, edges);
    try {
      Worker_api::require_planar_embedding(g);
      // Without this line a call that returns normally would skip the catch and the test would
      // pass. An exception of another type is not caught here, so the test framework reports it as
      // a failure.
      ADD_FAILURE() << "a non-planar graph gave an embedding";
    } catch (const Invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Untangle requires a planar graph");
    }
  }
}

// The triangle a, b, c with edges ab, bc, ca, and its face walked a -> b -> c.
const std::string triangle = Support::graph("undirected", {{"a"}, {"b"}, {"c"}},
                                            {{"ab", "a", "b", "1"}, {"bc", "b", "c", "1"}, {"ca", "c", "a", "1"}});
// This text serves both as request input and as expected output. Because it is compared as a
// string, the member order, the absence of spaces and the start at vertex a all matter.
const std::string face_abc =
    R"({"componentVertexId":"a","boundary":[{"edgeId":"ab","fromVertexId":"a"},{"edgeId":"bc","fromVertexId":"b"},)"
    R"({"edgeId":"ca","fromVertexId":"c"}]})";
// A straight drawing of the triangle with c at (2, cy): crossing-free for cy = 3, c on the edge
// ab for cy = 0.
std::string drawing(int cy) {
  // The point is reused as the end of bc and the start of ca, so both segments move together with
  // the position of c when cy changes.
  const std::string c = R"({"x":2,"y":)" + std::to_string(cy) + "}";
  const auto line = [](const std::string& edge, const std::string& from, const std::string& to) {
    return R"({"edgeId":")" + edge + R"(","geometry":{"kind":"line","start":)" + from + R"(,"end":)" + to + "}}";
  };
  const std::string a = R"({"x":0,"y":0})", b = R"({"x":4,"y":0})";
  // Segment ends repeat the vertex positions exactly: ab runs from (0,0) to (4,0), and ca runs
  // from c back to (0,0). The member order matters as well, since the kept drawing is later
  // compared as text.
  return R"({"positions":[{"vertexId":"a","x":0,"y":0},{"vertexId":"b","x":4,"y":0},{"vertexId":"c","x":2,"y":)" +
         std::to_string(cy) + R"(}],"edges":[)" + line("ab", a, b) + "," + line("bc", b, c) + "," + line("ca", c, a) + "]}";
}

TEST(UntangleProtocol, FacesListEveryComponentInVertexOrder) {
  // Listed x, b, a: the embedding and the components follow the names.
  const auto response = Support::answer(Support::request(
      "planarity.untangle-faces",
      R"("graph":)" + Support::graph("directed", {{"x"}, {"b"}, {"a"}}, {{"e0", "a", "b", "1"}, {"loop", "x", "x", "1"}})));
  // The single edge ab has one face, walked along both sides, so e0 appears twice with different
  // start vertices. The loop shows both its ends in the embedding but adds no step to a face,
  // which leaves x with one face and an empty boundary.
  EXPECT_EQ(Support::text(Support::value(response)),
            R"({"embedding":[{"vertexId":"a","incidences":[{"edgeId":"e0","end":"source"}]},)"
            R"({"vertexId":"b","incidences":[{"edgeId":"e0","end":"target"}]},)"
            R"({"vertexId":"x","incidences":[{"edgeId":"loop","end":"source"},{"edgeId":"loop","end":"target"}]}],)"
            R"("components":[{"componentVertexId":"a","faces":[{"componentVertexId":"a","boundary":)"
            R"([{"edgeId":"e0","fromVertexId":"a"},{"edgeId":"e0","fromVertexId":"b"}]}]},)"
            R"({"componentVertexId":"x","faces":[{"componentVertexId":"x","boundary":[]}]}]})");

  // The triangle: two faces of three steps, one of them a -> b -> c.
  const auto faces = Support::answer(Support::request("planarity.untangle-faces", R"("graph":)" + triangle));
  const Json::Value& components = *Json::member(Support::value(faces), "components");
  // The size checks are assertions that end the test, because the lines after them index into
  // these arrays.
  ASSERT_EQ(components.Size(), 1u);
  const Json::Value& listed = *Json::member(components[0], "faces");
  ASSERT_EQ(listed.Size(), 2u);
  // Either position is accepted for a -> b -> c, since which of the two faces is listed first
  // depends on the rotation at the vertices. The match is still exact about the starting vertex
  // and the direction of the walk.
  EXPECT_TRUE(Support::text(listed[0]) == face_abc || Support::text(listed[1]) == face_abc);
}

TEST(UntangleProtocol, TriangleLaysOutOnTheGrid) {
  const auto response =
      Support::answer(Support::request("planarity.untangle", R"("graph":)" + triangle + R"(,"outerFaces":[)" + face_abc + "]"));
  const Json::Value& value = Support::value(response);
  const auto check = Support::answer(Support::request("planarity.check", R"("graph":)" + triangle));
  // The layout must report the same embedding as planarity.check for the same graph. A client can
  // therefore take faces from one answer and use them with the other.
  EXPECT_EQ(Support::text(*Json::member(value, "embedding")), Support::text(*Json::member(Support::value(check), "embedding")));
  // The bounds are the extremes of the listed positions: x runs from 0 to 2 and y from 0 to 1. The
  // outer face comes back with the same starting step as in the request.
  EXPECT_EQ(Support::text(*Json::member(value, "components")),
            R"([{"componentVertexId":"a","positions":[{"vertexId":"a","x":0,"y":0},{"vertexId":"b","x":2,"y":0},)"
            R"({"vertexId":"c","x":1,"y":1}],"bounds":{"minX":0,"minY":0,"maxX":2,"maxY":1},"outerFace":)" +
                face_abc + "}]");

  // A drawing that is already untangled comes back as sent, "outerFaces" unread; a tangled one
  // is laid out.
  const std::string unread = R"(,"outerFaces":{"not":"an array"})";
  // The same kind of object in "outerFaces" is refused with "Untangle outerFaces must be an array"
  // when no drawing is sent, so success here shows that the member was not looked at.
  const auto kept = Support::answer(
      Support::request("planarity.untangle", R"("graph":)" + triangle + R"(,"drawing":)" + drawing(3) + unread));
  EXPECT_EQ(Support::text(Support::value(kept)), R"({"unchanged":true,"drawing":)" + drawing(3) + "}");
  // With cy = 0 the vertex c lies at (2,0), inside the segment from (0,0) to (4,0). The answer
  // must equal the one given without any drawing, so the rejected positions leave no trace in the
  // result.
  const auto redrawn = Support::answer(Support::request(
      "planarity.untangle", R"("graph":)" + triangle + R"(,"drawing":)" + drawing(0) + R"(,"outerFaces":[)" + face_abc + "]"));
  EXPECT_EQ(Support::text(Support::value(redrawn)), Support::text(value));
}

// Each request is refused with the first fault met in reading order: the graph's planarity,
// the drawing, then "outerFaces" element by element, and only then how the faces fit.
TEST(UntangleProtocol, RefusalsComeInReadingOrder) {
  // All ten pairs of the five vertices are joined, which makes this K5 in the request format.
  const std::string k5 = Support::graph(
      "undirected", {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}},
      {{"1", "a", "b", "1"}, {"2", "a", "c", "1"}, {"3", "a", "d", "1"}, {"4", "a", "e", "1"}, {"5", "b", "c", "1"},
       {"6", "b", "d", "1"}, {"7", "b", "e", "1"}, {"8", "c", "d", "1"}, {"9", "c", "e", "1"}, {"10", "d", "e", "1"}});
  // The first step is well formed and the second has a string fromVertexId, so reading gets as far
  // as the numeric edgeId before it fails.
  const std::string bad_step = R"({"componentVertexId":"a","boundary":[{"edgeId":"ab","fromVertexId":"a"},{"edgeId":7,"fromVertexId":"b"}]})";
  // The members text is pasted directly after the graph, so it is either empty or starts with a
  // comma.
  struct Case {
    const char* name;
    std::string operation, graph, members;
    const char* message;
  };
  // Several rows carry two faults, and the message tells which was met first. In "fromVertexId
  // before edgeId" both values are numbers, yet fromVertexId is named. In "every face read before
  // any is matched" the first face has a boundary that fits no walk, but the bad edgeId in the
  // second is reported.
  const Case cases[] = {
      {"K5 faces", "planarity.untangle-faces", k5, "", "Untangle requires a planar graph"},
      {"K5 before a malformed drawing", "planarity.untangle", k5, R"(,"drawing":7,"outerFaces":7)", "Untangle requires a planar graph"},
      {"the drawing before outerFaces", "planarity.untangle", triangle, R"(,"drawing":{},"outerFaces":7)", "Drawing is missing positions"},
      {"no outerFaces", "planarity.untangle", triangle, "", "Untangle outerFaces must be an array"},
      {"outerFaces an object", "planarity.untangle", triangle, R"(,"outerFaces":{})", "Untangle outerFaces must be an array"},
      {"a face that is not an object", "planarity.untangle", triangle, R"(,"outerFaces":["a"])", "Untangle boundary must be an array"},
      {"boundary before componentVertexId", "planarity.untangle", triangle, R"(,"outerFaces":[{"boundary":{}}])",
       "Untangle boundary must be an array"},
      {"fromVertexId before edgeId", "planarity.untangle", triangle, R"(,"outerFaces":[{"boundary":[{"edgeId":1,"fromVertexId":2}]}])",
       "Untangle fromVertexId must be a string"},
      {"a numeric edgeId", "planarity.untangle", triangle, R"(,"outerFaces":[)" + bad_step + "]", "Untangle edgeId must be a string"},
      {"a step that is not an object", "planarity.untangle", triangle, R"(,"outerFaces":[{"boundary":[null]}])",
       "Untangle fromVertexId must be a string"},
      {"componentVertexId after the boundary", "planarity.untangle", triangle,
       R"(,"outerFaces":[{"boundary":[],"componentVertexId":null}])", "Untangle componentVertexId must be a string"},
      {"every face read before any is matched", "planarity.untangle", triangle,
       R"(,"outerFaces":[{"componentVertexId":"a","boundary":[]},)" + bad_step + "]", "Untangle edgeId must be a string"},
      {"a face listed twice", "planarity.untangle", triangle, R"(,"outerFaces":[)" + face_abc + "," + face_abc + "]",
       "Untangle requires one outside face per component"},
      {"a face of another walk", "planarity.untangle", triangle, R"(,"outerFaces":[{"componentVertexId":"a","boundary":[]}])",
       "Untangle outside face does not belong to this embedding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto response = Support::answer(Support::request(c.operation, R"("graph":)" + c.graph + c.members));
    EXPECT_EQ(Support::failure_message(response), c.message);
    const Json::Value* outcome = Json::member(response, "outcome");
    // A null check that ends the test comes before each dereference, so a response of the wrong
    // shape fails cleanly instead of crashing. It also skips the remaining cases.
    ASSERT_NE(outcome, nullptr);
    const Json::Value* error = Json::member(*outcome, "error");
    ASSERT_NE(error, nullptr);
    // The value is compared in its JSON form, so the expected text includes the quotes.
    EXPECT_EQ(Support::text(*Json::member(*error, "code")), R"("invalid_request")");
  }
}

// The real program answers both operations, request after request.
TEST(UntangleProtocol, ProgramAnswersFacesAndLayout) {
  const std::string faces = Support::request("planarity.untangle-faces", R"("graph":)" + triangle);
  const std::string layout = Support::request("planarity.untangle", R"("graph":)" + triangle + R"(,"outerFaces":[)" + face_abc + "]");
  // Both requests go to one run of the program, one per line, so the second answer also shows that
  // the first request did not end the process.
  const auto r = Support::run_program("Vannic", {}, faces + "\n" + layout + "\n");
  EXPECT_EQ(r.status, 0);
  std::istringstream out(r.out);
  std::string line;
  for (const std::string* request : {&faces, &layout}) {
    ASSERT_TRUE(std::getline(out, line));
    // The program's line must match the in-process answer byte for byte, and the answers must come
    // in request order.
    EXPECT_EQ(line, Support::text(Support::answer(*request)));
  }
  // Any further output line, such as a stray message on standard output, fails the test.
  EXPECT_FALSE(std::getline(out, line));
}

}  // namespace
}  // namespace Vannic::untangle_protocol_test
