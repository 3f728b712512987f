// The real program: command line, the worker loop's ordering, cancellation and progress.

#include <gtest/gtest.h>

#include "compatibility/json_text.hpp"
#include "simulation_worker/tembry.hpp"
#include "support.hpp"

namespace tembry_program_test {
namespace {

using tembry_test::s;
using tembry_test::num;
using tembry_test::three_state_configuration;
using tembry_test::request;
using tembry_test::cancel;
using tembry_test::worker;

// A member of a response line, printed compactly ("" when absent).
std::string field(const std::string& line, std::initializer_list<const char*> path) {
  Json_text::document d;
  if (Json_text::parse(line, d)) return "not JSON: " + line;
  const Json_text::value* v = &d;
  for (const char* name : path) {
    v = Json_text::field(*v, name);
    if (!v) return "";
  }
  return Json_text::print(*v);
}

// The canonical object's field, printed.
std::string canonical_field(const std::string& object_json, const std::string& name) {
  Json_text::document d;
  Json_text::parse(object_json, d);
  for (const auto& pair : (*Json_text::field(d, "fields")).GetArray())
    if (pair[0].GetString() == name) return Json_text::print(pair[1]);
  return "";
}

std::string advance_result(const std::string& line) { return field(line, {"outcome", "value"}); }

TEST(TembryProgram, CommandLine) {
  struct cli_case {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
  };
  const std::string capabilities =
      R"({"cancellation":"completed-step-boundary","progress":true,"protocol":"zelvora-chain-simulation-worker/v1","kind":"capabilities","apiVersion":1,"operations":["simulation.create","simulation.advance","simulation.advanceWithoutEvents","simulation.advanceEdgeIndices","simulation.snapshot","simulation.configuration","simulation.dispose"],"transport":"canonical-json","statefulRuns":true,"rngAlgorithm":"splitmix64-v1"})"
      "\n";
  const std::string usage = "Usage: Tembry [--worker|--validate]\n";
  for (const auto& c : std::vector<cli_case>{{{"--validate"}, 0, capabilities, ""},
                                             {{"--validate", "--worker"}, 2, "", usage},
                                             {{"--help"}, 2, "", usage},
                                             {{}, 0, "", ""},
                                             {{"--worker"}, 0, "", ""}}) {
    worker w(c.arguments);
    std::string out, err;
    EXPECT_EQ(w.finish(&out, &err), c.status);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
  }
}

TEST(TembryProgram, EightStepsGiveThePackedWalkAndThreeThreeTwoGiveTheSame) {
  // Seed 42 from a: low bits of successive outputs pick a→a, a→a, a→b, b→c, c→a, a→b, b→a, a→a.
  const std::string packed = R"({"$type":"object","fields":[["encoding",{"$type":"string","value":"uint32-le-base64-v1"}],["count",{"$type":"number","value":"8"}],["data",{"$type":"string","value":"AQAAAAEAAAAAAAAAAgAAAAQAAAAAAAAAAwAAAAEAAAA="}]]})";
  const std::string state = R"({"$type":"object","fields":[["time",{"$type":"bigint","value":"8"}],["initialStateId",{"$type":"string","value":"a"}],["currentStateId",{"$type":"string","value":"a"}],["lastTransition",{"$type":"object","fields":[["step",{"$type":"bigint","value":"8"}],["edgeId",{"$type":"string","value":"aa"}],["fromStateId",{"$type":"string","value":"a"}],["toStateId",{"$type":"string","value":"a"}],["probability",{"$type":"rational","numerator":"1","denominator":"2"}]]}],["visitCounts",{"$type":"array","items":[{"$type":"object","fields":[["stateId",{"$type":"string","value":"a"}],["count",{"$type":"bigint","value":"6"}]]},{"$type":"object","fields":[["stateId",{"$type":"string","value":"b"}],["count",{"$type":"bigint","value":"2"}]]},{"$type":"object","fields":[["stateId",{"$type":"string","value":"c"}],["count",{"$type":"bigint","value":"1"}]]}]}]]})";
  worker whole;
  whole.send_line(request("1", "simulation.create", {three_state_configuration()}));
  whole.send_line(request("2", "simulation.advanceEdgeIndices", {s("simulation-run-1"), num("8")}));
  EXPECT_EQ(field(whole.read_line(), {"outcome", "kind"}), R"("returned")");
  std::string eight = whole.read_line();
  EXPECT_EQ(field(eight, {"cancelled"}), "false");
  EXPECT_EQ(field(eight, {"completedSteps"}), "8");
  EXPECT_EQ(canonical_field(advance_result(eight), "edgeIndices"), packed);
  EXPECT_EQ(canonical_field(advance_result(eight), "state"), state);
  EXPECT_EQ(canonical_field(advance_result(eight), "startTime"), R"({"$type":"bigint","value":"0"})");

  worker parts;
  parts.send_line(request("1", "simulation.create", {three_state_configuration()}));
  parts.read_line();
  std::string data, last;
  std::vector<std::string> start_times;
  for (const char* count : {"3", "3", "2"}) {
    parts.send_line(request("r", "simulation.advanceEdgeIndices", {s("simulation-run-1"), num(count)}));
    last = parts.read_line();
    start_times.push_back(field(canonical_field(advance_result(last), "startTime"), {"value"}));
    data += field(canonical_field(canonical_field(advance_result(last), "edgeIndices"), "data"), {"value"});
  }
  EXPECT_EQ(start_times, (std::vector<std::string>{R"("0")", R"("3")", R"("6")"}));
  EXPECT_EQ(canonical_field(advance_result(last), "state"), state);
  // 3 + 3 + 2 indices: the base64 of each block decodes to the same bytes as the single block.
  EXPECT_EQ(data, R"("AQAAAAEAAAAAAAAA""AgAAAAQAAAAAAAAA""AwAAAAEAAAA=")");
  EXPECT_EQ(whole.finish(), 0);
}

TEST(TembryProgram, CancelRightBehindAnAdvanceStopsItBeforeItsFirstStep) {
  worker w;
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  w.read_line();
  w.send(request("2", "simulation.advanceWithoutEvents", {s("simulation-run-1"), num("9007199254740991")}) + "\n" +
         cancel("2", "simulation.advanceWithoutEvents") + "\n");
  std::string response = w.read_line();
  EXPECT_EQ(field(response, {"cancelled"}), "true");
  EXPECT_EQ(field(response, {"completedSteps"}), "0");
  EXPECT_EQ(field(response, {"outcome", "kind"}), R"("returned")");
  // A cancel for nothing running is never answered.
  w.send_line(cancel("2", "simulation.advanceWithoutEvents"));
  std::string rest;
  EXPECT_EQ(w.finish(&rest), 0);
  EXPECT_EQ(rest, "");
}

TEST(TembryProgram, LinesArrivingDuringAnAdvanceWaitTheirTurn) {
  worker w;
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  w.read_line();
  w.send_line(request("long", "simulation.advance", {s("simulation-run-1"), num("1000000")}, true));
  std::string first = w.read_line();
  EXPECT_EQ(field(first, {"kind"}), R"("progress")");
  EXPECT_EQ(field(first, {"value", "completedSteps"}), "1");
  EXPECT_EQ(field(first, {"value", "targetSteps"}), "1000000");
  // A snapshot request, a deferred advance cancelled while it waits, then the running advance's cancel.
  w.send(request("snap", "simulation.snapshot", {s("simulation-run-1")}) + "\n" +
         request("later", "simulation.advance", {s("simulation-run-1"), num("5")}) + "\n" +
         cancel("later", "simulation.advance") + "\n" + "not json\n" + cancel("long", "simulation.advance") + "\n");
  std::string line;
  long long progress_lines = 1;
  while (field(line = w.read_line(), {"kind"}) == R"("progress")") ++progress_lines;
  EXPECT_EQ(field(line, {"requestId"}), R"("long")");
  EXPECT_EQ(field(line, {"cancelled"}), "true");
  EXPECT_EQ(field(line, {"completedSteps"}), std::to_string(progress_lines));
  std::string snapshot = w.read_line();
  EXPECT_EQ(field(snapshot, {"requestId"}), R"("snap")");
  EXPECT_EQ(canonical_field(field(snapshot, {"outcome", "value"}), "time"),
            R"({"$type":"bigint","value":")" + std::to_string(progress_lines) + R"("})");
  std::string later = w.read_line();
  EXPECT_EQ(field(later, {"requestId"}), R"("later")");
  EXPECT_EQ(field(later, {"cancelled"}), "true");
  EXPECT_EQ(field(later, {"completedSteps"}), "0");
  std::string bad = w.read_line();
  EXPECT_EQ(field(bad, {"outcome", "error", "code"}), R"("invalid_json")");
  EXPECT_EQ(field(bad, {"requestId"}), "null");
  EXPECT_EQ(w.finish(), 0);
}

TEST(TembryProgram, ProgressLinesComeOnePerStepBeforeTheResponse) {
  worker w;
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  w.read_line();
  w.send_line(request("p", "simulation.advance", {s("simulation-run-1"), num("5")}, true));
  for (int k = 1; k <= 5; ++k) {
    std::string line = w.read_line();
    EXPECT_EQ(field(line, {"kind"}), R"("progress")");
    EXPECT_EQ(field(line, {"requestId"}), R"("p")");
    EXPECT_EQ(field(line, {"value", "completedSteps"}), std::to_string(k));
    EXPECT_EQ(field(line, {"value", "targetSteps"}), "5");
  }
  std::string response = w.read_line();
  EXPECT_EQ(field(response, {"completedSteps"}), "5");
  EXPECT_EQ(field(response, {"cancelled"}), "false");
  EXPECT_EQ(w.finish(), 0);
}

TEST(TembryProgram, EndOfInputCancelsTheRunningAdvanceAndAnswersTheRest) {
  worker w;
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  w.read_line();
  w.send(request("long", "simulation.advanceWithoutEvents", {s("simulation-run-1"), num("9007199254740991")}, true) +
         "\n");
  EXPECT_EQ(field(w.read_line(), {"kind"}), R"("progress")");
  // The last line has no newline and is still answered, after the cancelled advance.
  w.send(request("snap", "simulation.snapshot", {s("simulation-run-1")}));
  std::string rest;
  EXPECT_EQ(w.finish(&rest), 0);
  auto response_at = rest.find(R"("kind":"response","requestId":"long")");
  ASSERT_NE(response_at, std::string::npos);
  EXPECT_NE(rest.find(R"({"cancelled":true,)"), std::string::npos);
  EXPECT_NE(rest.find(R"("requestId":"snap")", response_at), std::string::npos);
}

// No line is too long to be read: a line of 70 MB is answered as what it holds.
TEST(TembryProgram, LongLinesAreReadWhole) {
  worker w;
  w.send_line(std::string(70 << 20, 'x'));
  std::string answer = w.read_line();
  EXPECT_EQ(field(answer, {"outcome", "error", "code"}), R"("invalid_json")");
  EXPECT_EQ(field(answer, {"outcome", "error", "message"}).find("longer"), std::string::npos) << answer;
  w.send_line(request("1", "simulation.create", {three_state_configuration()}));
  EXPECT_EQ(field(w.read_line(), {"requestId"}), R"("1")");
  EXPECT_EQ(w.finish(), 0);
}

}  // namespace
}  // namespace tembry_program_test
