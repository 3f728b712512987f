// Fixed-node untangling through the protocol: the real program untangles a crossing drawing
// with every vertex kept, and the planarity check then finds the result untangled.
#include <gtest/gtest.h>

#include <string>

#include "support.hpp"

namespace Vannic::untangle_fixed_protocol_test {
namespace {

// The 4-cycle a–b–c–d–a drawn with lines; with a and b on a diagonal, ab crosses cd.
const std::string cycle = Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}},
                                         {{"ab", "a", "b", "1"}, {"bc", "b", "c", "1"}, {"cd", "c", "d", "1"}, {"da", "d", "a", "1"}});
// Puts a at (0, 0), b at (10, 10), c at (10, 0) and d at (0, 10), so ab and cd meet at (5, 5).
// Coordinates are written as integers.
std::string bow_tie() {
  const auto p = [](int x, int y) { return R"({"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + "}"; };
  const auto line = [](const std::string& edge, const std::string& from, const std::string& to) {
    return R"({"edgeId":")" + edge + R"(","geometry":{"kind":"line","start":)" + from + R"(,"end":)" + to + "}}";
  };
  // The same coordinates appear again in the positions below; the two must be changed together or
  // the lines no longer end at their vertices.
  const std::string a = p(0, 0), b = p(10, 10), c = p(10, 0), d = p(0, 10);
  return R"({"positions":[{"vertexId":"a","x":0,"y":0},{"vertexId":"b","x":10,"y":10},{"vertexId":"c","x":10,"y":0},)"
         R"({"vertexId":"d","x":0,"y":10}],"edges":[)" +
         line("ab", a, b) + "," + line("bc", b, c) + "," + line("cd", c, d) + "," + line("da", d, a) + "]}";
}

Json::Document parse(const std::string& line) {
  Json::Document d;
  d.Parse(line.c_str());
  // Prints the offending line on failure, so a reply that is not JSON can be read in the test
  // output.
  EXPECT_FALSE(d.HasParseError()) << line;
  return d;
}

// "alreadyUntangled" of the program's planarity check of this drawing.
std::string already_untangled(const std::string& drawing) {
  const auto run = Support::run_program(
      "Vannic", {}, Support::request("planarity.check", R"("graph":)" + cycle + R"(,"drawing":)" + drawing) + "\n");
  const auto response = parse(run.out);
  // Gives the member's JSON text, so callers compare with "true" or "false" as strings.
  return Support::text(*Json::member(Support::value(response), "alreadyUntangled"));
}

// Runs the planarity check before and after with the same helper: the first answer shows that the
// drawing really was tangled, the second that untangling changed the verdict.
TEST(UntangleFixedProtocol, TheProgramUntanglesACrossingCycleInPlace) {
  const std::string tangled = bow_tie();
  EXPECT_EQ(already_untangled(tangled), "false");

  auto run = Support::run_program("Vannic", {}, Support::request("planarity.untangle-fixed", R"("graph":)" + cycle + R"(,"drawing":)" + tangled) + "\n");
  // Stops here when the program fails, since there would be no result to read, and shows its error
  // output.
  ASSERT_EQ(run.status, 0) << run.err;
  const auto response = parse(run.out);
  const Json::Value& value = Support::value(response);
  EXPECT_EQ(Support::text(*Json::member(value, "unchanged")), "false");
  const std::string untangled = Support::text(*Json::member(value, "drawing"));
  // Searches for the positions instead of comparing the whole drawing, because the route chosen
  // for ab is not pinned. The integers that were sent come back as 0.0 and 10.0 in a redrawn
  // drawing.
  EXPECT_NE(untangled.find(R"("positions":[{"vertexId":"a","x":0.0,"y":0.0},{"vertexId":"b","x":10.0,"y":10.0},)"
                           R"({"vertexId":"c","x":10.0,"y":0.0},{"vertexId":"d","x":0.0,"y":10.0}])"),
            std::string::npos)
      << untangled;

  // Sending the output back as input also shows that the program can read the drawing it wrote.
  EXPECT_EQ(already_untangled(untangled), "true");
}

TEST(UntangleFixedProtocol, RefusalsAndAnUntangledDrawingAsSent) {
  // All ten edges on five vertices; a simple planar graph on five has at most 3 · 5 − 6 = 9.
  const std::string k5 = Support::graph("undirected", {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}},
                                        {{"ab", "a", "b", "1"}, {"ac", "a", "c", "1"}, {"ad", "a", "d", "1"}, {"ae", "a", "e", "1"},
                                         {"bc", "b", "c", "1"}, {"bd", "b", "d", "1"}, {"be", "b", "e", "1"}, {"cd", "c", "d", "1"},
                                         {"ce", "c", "e", "1"}, {"de", "d", "e", "1"}});
  struct Case {
    const char* name;
    std::string members;
    const char* message;
  };
  // The order of checks is pinned here: the first case lacks a drawing as well, yet planarity is
  // reported. The last drawing is well formed but empty, so it gets past the check on its members
  // and fails on the vertices.
  const Case cases[] = {
      {"non-planar before the missing drawing", R"("graph":)" + k5, "Untangle requires a planar graph"},
      {"no drawing", R"("graph":)" + cycle, "Fixed-node untangle requires a drawing"},
      {"malformed drawing", R"("graph":)" + cycle + R"(,"drawing":{"edges":[]})", "Drawing is missing positions"},
      {"drawing of another graph", R"("graph":)" + cycle + R"(,"drawing":{"positions":[],"edges":[]})",
       "Drawing must contain every vertex"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Support::failure_message(Support::answer(Support::request("planarity.untangle-fixed", c.members))), c.message)
        << c.name;

  // Integral coordinates of an untangled drawing come back as they were sent.
  const std::string square =
      R"({"positions":[{"vertexId":"a","x":0,"y":0},{"vertexId":"b","x":10,"y":0},{"vertexId":"c","x":10,"y":10},)"
      R"({"vertexId":"d","x":0,"y":10}],"edges":[{"edgeId":"ab","geometry":{"kind":"line","start":{"x":0,"y":0},"end":{"x":10,"y":0}}},)"
      R"({"edgeId":"bc","geometry":{"kind":"line","start":{"x":10,"y":0},"end":{"x":10,"y":10}}},)"
      R"({"edgeId":"cd","geometry":{"kind":"line","start":{"x":10,"y":10},"end":{"x":0,"y":10}}},)"
      R"({"edgeId":"da","geometry":{"kind":"line","start":{"x":0,"y":10},"end":{"x":0,"y":0}}}]})";
  const auto kept = Support::answer(Support::request("planarity.untangle-fixed", R"("graph":)" + cycle + R"(,"drawing":)" + square));
  // Compares the entire value as text, so a 10 rewritten as 10.0 or a reordered member would fail,
  // unlike the redrawn drawing in the test above, where coordinates gain a decimal.
  EXPECT_EQ(Support::text(Support::value(kept)), R"({"unchanged":true,"drawing":)" + square + "}");
}

}  // namespace
}  // namespace Vannic::untangle_fixed_protocol_test
