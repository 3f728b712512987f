// Planarity through the protocol: the one-shot operation, and the stepping job of the real
// program's worker mode with its progress lines and cancel handling.
#include <gtest/gtest.h>

#include <set>

#include "planarity_graphs.hpp"
#include "support.hpp"

namespace Vannic::planarity_protocol_test {
namespace {

using Support::run_program;

// Each line loses its newline. For "a\nb\n" start moves 0, 2, 4 and ends at the text's size; text
// after the last newline would leave it short and fail the check. Empty output gives no lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  EXPECT_EQ(start, text.size()) << "output must end with a newline";
  return out;
}

Json::Document parse(const std::string& line) {
  Json::Document d;
  d.Parse(line.c_str());
  // A parse error is recorded without stopping the test, and the offending line is printed with
  // it.
  EXPECT_FALSE(d.HasParseError()) << line;
  return d;
}

// Gives an absent member a text of its own, so that a comparison fails with a readable message
// instead of following a null pointer.
std::string text_of(const Json::Value* v) { return v ? Support::text(*v) : "<missing>"; }

// Vertices named a, b, c, ... and edges e0, e1, ... between them.
std::string graph_text(int n, const Planarity_graphs::edge_list& edges) {
  std::vector<Support::Node> nodes;
  // One letter per vertex, so n may be at most 26 for the names to stay letters. The edges index
  // this list, which means their ends must be below n.
  for (int i = 0; i < n; ++i) nodes.emplace_back(std::string(1, static_cast<char>('a' + i)));
  std::vector<Support::Edge> inputs;
  for (std::size_t k = 0; k < edges.size(); ++k)
    inputs.push_back({"e" + std::to_string(k), nodes[edges[k].first].id, nodes[edges[k].second].id, "1"});
  return Support::graph("undirected", nodes, inputs);
}

// Builds a one-line request without its newline. The ID is swapped by text replacement, which
// relies on the request builder writing "requestId":"r1" in exactly this spelling; if it were not
// found, replace would throw std::out_of_range.
std::string job_request(const std::string& graph, const std::string& id = "r1") {
  std::string line = Support::request("planarity.boyer-myrvold", R"("graph":)" + graph);
  const std::string from = R"("requestId":"r1")";
  return line.replace(line.find(from), from.size(), R"("requestId":")" + id + "\"");
}

// The ID and the protocol can be varied so that a test can send a cancel that does not match the
// running job. The caller adds the newline.
std::string cancel_line(const std::string& id, const std::string& protocol = "zelvora-graphs-worker/v3") {
  return R"({"protocol":")" + protocol + R"(","kind":"cancel","requestId":")" + id +
         R"(","operation":"planarity.boyer-myrvold"})";
}

TEST(PlanarityProtocol, CompleteGraphsGiveOneProgressLineAndOneObstruction) {
  struct Case {
    const char* type;
    int n;
    Planarity_graphs::edge_list edges;
    const char* branches;
    std::size_t paths;
    // The expected JSON text, where "null" means that the member is present with a null value, as
    // for K5, which has no two sides.
    const char* partitions;
  };
  for (const auto& c : {Case{"K5", 5, Planarity_graphs::complete(5), R"(["a","b","c","d","e"])", 10, "null"},
                        Case{"K3,3", 6, Planarity_graphs::complete_bipartite(3, 3), R"(["a","b","c","d","e","f"])", 9,
                             R"([["a","b","c"],["d","e","f"]])"}}) {
    SCOPED_TRACE(c.type);
    auto r = run_program("Vannic", {"--worker"}, job_request(graph_text(c.n, c.edges)) + "\n");
    EXPECT_EQ(r.status, 0);
    auto out = lines(r.out);
    // One progress line for the single obstruction, then the final response. The assertion stops
    // the test before out[1] is read from a shorter output.
    ASSERT_EQ(out.size(), 2u);
    auto progress = parse(out[0]);
    EXPECT_EQ(text_of(Json::member(progress, "kind")), R"("progress")");
    EXPECT_EQ(text_of(Json::member(progress, "requestId")), R"("r1")");
    const Json::Value& value = *Json::member(progress, "value");
    EXPECT_EQ(text_of(Json::member(value, "kind")), R"("obstruction")");
    EXPECT_EQ(text_of(Json::member(value, "index")), "0");
    const Json::Value& o = *Json::member(value, "obstruction");
    EXPECT_EQ(text_of(Json::member(o, "type")), std::string("\"") + c.type + "\"");
    EXPECT_EQ(text_of(Json::member(o, "branchVertexIds")), c.branches);
    EXPECT_EQ(Json::member(o, "paths")->Size(), c.paths);
    EXPECT_EQ(Json::member(o, "edgeIds")->Size(), c.edges.size());
    EXPECT_EQ(text_of(Json::member(o, "partitions")), c.partitions);
    // Nothing is subdivided here, so each path is one edge with its two ends: 10 paths for the 10
    // edges of K5, 9 for the 9 of K3,3.
    for (const auto& p : Json::member(o, "paths")->GetArray()) {
      EXPECT_EQ(Json::member(p, "vertexIds")->Size(), 2u);
      EXPECT_EQ(Json::member(p, "edgeIds")->Size(), 1u);
    }

    auto response = parse(out[1]);
    const Json::Value& run = Support::value(response);
    EXPECT_EQ(text_of(Json::member(run, "algorithm")), R"("planarity.boyer-myrvold")");
    const Json::Value& result = *Json::member(run, "result");
    EXPECT_EQ(text_of(Json::member(result, "planar")), "false");
    EXPECT_EQ(text_of(Json::member(result, "embedding")), "null");
    ASSERT_EQ(Json::member(result, "obstructions")->Size(), 1u);
    // The obstruction in the final result must read exactly as the one already sent as progress,
    // including the order of its members.
    EXPECT_EQ(text_of(&(*Json::member(result, "obstructions"))[0]), Support::text(o));
    EXPECT_EQ(text_of(Json::member(result, "enumeration")), R"("complete")");
    EXPECT_EQ(text_of(Json::member(result, "limit")), "50");

    // The job's final response is the request loop's single answer.
    EXPECT_EQ(out[1] + "\n", run_program("Vannic", {}, job_request(graph_text(c.n, c.edges)) + "\n").out);
  }
}

// A planar graph has no obstruction to report, so worker mode prints no progress line and its
// whole output can equal that of the request loop. The full value is compared as text, which also
// pins the order of members and the trace of one discover event.
TEST(PlanarityProtocol, SingleVertexAnswersAlikeInBothModes) {
  const std::string request = job_request(graph_text(1, {}));
  auto worker = run_program("Vannic", {"--worker"}, request + "\n");
  auto loop = run_program("Vannic", {}, request + "\n");
  EXPECT_EQ(worker.status, 0);
  EXPECT_EQ(worker.out, loop.out);
  auto response = parse(lines(worker.out).at(0));
  EXPECT_EQ(Support::text(Support::value(response)),
            R"({"algorithm":"planarity.boyer-myrvold","input":{"graph":{"mode":"undirected","nodes":[{"id":"a","name":"a"}],)"
            R"("edges":[]},"parameters":{}},"result":{"planar":true,"embedding":[{"vertexId":"a","incidences":[]}],)"
            R"("obstructions":[],"enumeration":"complete","limit":50},"trace":[{"kind":"discover","vertexIds":["a"],"edgeIds":[]}]})");
}

TEST(PlanarityProtocol, EmbeddingNamesIncidencesByEdgeAndEnd) {
  // b is listed before a, but the embedding follows the vertex order.
  auto response = Support::answer(Support::request(
      "planarity.boyer-myrvold",
      R"("graph":)" + Support::graph("directed", {{"b"}, {"a"}}, {{"x", "b", "a", "1"}, {"loop", "a", "a", "1"}})));
  const Json::Value& result = *Json::member(Support::value(response), "result");
  // The self-loop appears twice at a, source end before target end, and ahead of x. Edge x runs
  // from b to a, so it is a target at a and a source at b.
  EXPECT_EQ(text_of(Json::member(result, "embedding")),
            R"([{"vertexId":"a","incidences":[{"edgeId":"loop","end":"source"},{"edgeId":"loop","end":"target"},)"
            R"({"edgeId":"x","end":"target"}]},{"vertexId":"b","incidences":[{"edgeId":"x","end":"source"}]}])");
}

TEST(PlanarityProtocol, K7ReportsFiftyDistinctObstructionsAndTheLimit) {
  auto r = run_program("Vannic", {"--worker"}, job_request(graph_text(7, Planarity_graphs::complete(7))) + "\n");
  EXPECT_EQ(r.status, 0);
  auto out = lines(r.out);
  // Fifty progress lines, indexed 0 to 49, and the final response at position 50.
  ASSERT_EQ(out.size(), 51u);
  std::set<std::string> edge_sets;
  for (int i = 0; i < 50; ++i) {
    auto progress = parse(out[i]);
    const Json::Value& value = *Json::member(progress, "value");
    EXPECT_EQ(text_of(Json::member(value, "index")), std::to_string(i));
    // The edge IDs serve as the key of an obstruction: a repeated one would leave the set with
    // fewer than 50 entries.
    edge_sets.insert(text_of(Json::member(*Json::member(value, "obstruction"), "edgeIds")));
  }
  EXPECT_EQ(edge_sets.size(), 50u);
  auto response = parse(out[50]);
  const Json::Value& result = *Json::member(Support::value(response), "result");
  EXPECT_EQ(Json::member(result, "obstructions")->Size(), 50u);
  EXPECT_EQ(text_of(Json::member(result, "enumeration")), R"("limit-reached")");
}

TEST(PlanarityProtocol, CancelLines) {
  const std::string k7 = job_request(graph_text(7, Planarity_graphs::complete(7)), "job-7");
  struct Case {
    const char* name;
    std::string input;
    // The number of output lines expected: 1 when the final response stands alone, 51 when the job
    // runs on to its limit of 50 obstructions.
    std::size_t lines;
    const char* last_contains;
  };
  // The cancel line follows the request in the same input. A matching one ends the job before its
  // first progress line; one with another request ID or protocol has no effect. A malformed line
  // after a matching cancel turns the outcome into a failure. The request without an ID is
  // answered with a null requestId, and the cancel line behind it adds no answer. The matching
  // cancel must stay first, since cases[0] is used again below.
  const Case cases[] = {
      {"matching cancel", k7 + "\n" + cancel_line("job-7") + "\n", 1,
       R"("outcome":{"kind":"completed","value":{"algorithm":"planarity.boyer-myrvold")"},
      {"other request id", k7 + "\n" + cancel_line("job-8") + "\n", 51, R"("enumeration":"limit-reached")"},
      {"other protocol", k7 + "\n" + cancel_line("job-7", "zelvora-graphs-worker/v2") + "\n", 51,
       R"("enumeration":"limit-reached")"},
      {"bad line outranks cancel", k7 + "\n" + cancel_line("job-7") + "\n{\n", 1,
       R"("requestId":"job-7","operation":"planarity.boyer-myrvold","outcome":{"kind":"failed","error":{"code":"invalid_json")"},
      {"refused request", R"({"protocol":"zelvora-graphs-worker/v3","kind":"request","operation":"planarity.boyer-myrvold","graph":{}})"
                          "\n" + cancel_line("job-7") + "\n", 1,
       R"("requestId":null,"operation":"planarity.boyer-myrvold","outcome":{"kind":"failed","error":{"code":"invalid_request","message":"requestId must be a nonempty string"}})"},
      {"bad graph", job_request(R"({"mode":"sideways","nodes":[],"edges":[]})") + "\n", 1,
       R"("message":"mode must be directed or undirected")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = run_program("Vannic", {"--worker"}, c.input);
    // The exit status is 0 for failed outcomes too; the failure is told in the response alone.
    EXPECT_EQ(r.status, 0);
    auto out = lines(r.out);
    ASSERT_EQ(out.size(), c.lines);
    EXPECT_NE(out.back().find(c.last_contains), std::string::npos) << out.back();
  }

  // A cancelled job still counts as completed, so the cancellation shows up in the result's
  // enumeration member.
  auto cancelled = run_program("Vannic", {"--worker"}, cases[0].input);
  auto response = parse(lines(cancelled.out).at(0));
  EXPECT_EQ(text_of(Json::member(*Json::member(Support::value(response), "result"), "enumeration")), R"("cancelled")");
}

// The drawing is inserted as raw JSON, so "7" sends the number 7, and an empty string leaves the
// member out altogether. Returns the response's value as text.
std::string check(const std::string& graph, const std::string& drawing = "") {
  std::string members = R"("graph":)" + graph;
  if (!drawing.empty()) members += R"(,"drawing":)" + drawing;
  auto response = Support::answer(Support::request("planarity.check", members));
  return Support::text(Support::value(response));
}

TEST(PlanarityProtocol, CheckLooksAtTheFirstDecisionOnly) {
  const std::string k5 = graph_text(5, Planarity_graphs::complete(5));
  const std::string without = check(k5);
  // rfind with position 0 can match only at the start, which makes this a prefix test. Without a
  // drawing alreadyUntangled is null; with one, as below, it is false for a non-planar graph.
  EXPECT_EQ(without.rfind(R"({"planar":false,"alreadyUntangled":null,"embedding":null,"obstructions":[{"type":"K5",)", 0), 0u)
      << without;
  // The drawing of a non-planar graph is not read at all.
  EXPECT_EQ(check(k5, "7").rfind(R"({"planar":false,"alreadyUntangled":false,)", 0), 0u);
  const std::string k7 = check(graph_text(7, Planarity_graphs::complete(7)));
  EXPECT_EQ(k7.find(R"("type")"), k7.rfind(R"("type")")) << "exactly one obstruction";

  EXPECT_EQ(check(graph_text(1, {})), R"({"planar":true,"alreadyUntangled":null,"embedding":[{"vertexId":"a","incidences":[]}],"obstructions":[]})");
}

TEST(PlanarityProtocol, CheckJudgesTheGivenDrawing) {
  // K4 on a, b, c, d: with d inside the triangle abc the straight drawing is untangled; with d
  // below a-b, the edge c-d crosses a-b.
  const std::string k4 = graph_text(4, Planarity_graphs::complete(4));
  // Writes a drawing with a at (0,0), b at (10,0), c at (5,8) and d at the given point. The edges
  // are taken from complete(4) in the same order as in graph_text, so that "e<k>" names the same
  // edge in graph and drawing.
  auto drawing = [](double dx, double dy) {
    auto line = [](double x1, double y1, double x2, double y2) {
      return R"({"kind":"line","start":{"x":)" + std::to_string(x1) + R"(,"y":)" + std::to_string(y1) + R"(},"end":{"x":)" +
             std::to_string(x2) + R"(,"y":)" + std::to_string(y2) + "}}";
    };
    const double x[4] = {0, 10, 5, dx}, y[4] = {0, 0, 8, dy};
    std::string out = R"({"positions":[)";
    for (int i = 0; i < 4; ++i)
      out += (i ? "," : "") + std::string(R"({"vertexId":")") + char('a' + i) + R"(","x":)" + std::to_string(x[i]) +
             R"(,"y":)" + std::to_string(y[i]) + "}";
    out += R"(],"edges":[)";
    const auto edges = Planarity_graphs::complete(4);
    for (std::size_t k = 0; k < edges.size(); ++k) {
      const auto [u, v] = edges[k];
      out += (k ? "," : "") + std::string(R"({"edgeId":"e)") + std::to_string(k) + R"(","geometry":)" + line(x[u], y[u], x[v], y[v]) + "}";
    }
    return out + "]}";
  };
  EXPECT_NE(check(k4, drawing(5, 3)).find(R"("planar":true,"alreadyUntangled":true,)"), std::string::npos);
  // With d at (5,-3) the edge c-d is the vertical x = 5 from y = 8 down to -3, which meets a-b at
  // (5,0). The graph stays planar; the drawing alone is judged tangled.
  EXPECT_NE(check(k4, drawing(5, -3)).find(R"("planar":true,"alreadyUntangled":false,)"), std::string::npos);

  // Here the positions are empty as well, yet the missing edges member is what gets reported. Once
  // edges is present, though empty, the absent vertices are reported.
  auto refused = Support::answer(Support::request("planarity.check", R"("graph":)" + k4 + R"(,"drawing":{"positions":[]})"));
  EXPECT_EQ(Support::failure_message(refused), "Drawing is missing edges");
  refused = Support::answer(Support::request("planarity.check", R"("graph":)" + k4 + R"(,"drawing":{"positions":[],"edges":[]})"));
  EXPECT_EQ(Support::failure_message(refused), "Drawing must contain every vertex");
}

}  // namespace
}  // namespace Vannic::planarity_protocol_test
