// The cover-time, edge-cover-time and coalescence-time operations through the real worker.

#include <gtest/gtest.h>

#include "../support.hpp"

namespace cover_program_test {
namespace {

using namespace test_support;

// The two-state chain a→a 1/2, a→b 1/2, b→a 1/4, b→b 3/4 as a graph argument.
const std::string c2 =
    R"({"$type":"object","fields":[["nodes",{"$type":"array","items":[{"$type":"object","fields":[["id",{"$type":"string","value":"a"}]]},{"$type":"object","fields":[["id",{"$type":"string","value":"b"}]]}]}],["edges",{"$type":"array","items":[{"$type":"object","fields":[["from",{"$type":"string","value":"a"}],["to",{"$type":"string","value":"a"}],["weight",{"$type":"string","value":"1/2"}]]},{"$type":"object","fields":[["from",{"$type":"string","value":"a"}],["to",{"$type":"string","value":"b"}],["weight",{"$type":"string","value":"1/2"}]]},{"$type":"object","fields":[["from",{"$type":"string","value":"b"}],["to",{"$type":"string","value":"a"}],["weight",{"$type":"string","value":"1/4"}]]},{"$type":"object","fields":[["from",{"$type":"string","value":"b"}],["to",{"$type":"string","value":"b"}],["weight",{"$type":"string","value":"3/4"}]]}]}]]})";

// C2 is the first argument of each request. more_arguments is pasted directly behind it, so it
// must be empty or begin with a comma. The closing newline ends the request, which lets several be
// joined into one input.
std::string request(const std::string& id, const std::string& operation, const std::string& more_arguments) {
  return R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":")" + id + R"(","operation":")" +
         operation + R"(","arguments":[)" + c2 + more_arguments + "]}\n";
}

TEST(CoverProgram, TheThreeOperationsAnswerFromTheWorker) {
  // The edge-cover request passes Null for the starting distribution because its options are the
  // third argument. The other two operations get the chain alone.
  auto r = run_program(
      "Ostrel", "--worker",
      request("1", "analysis.analyzeCoverTimes", "") +
          request("2", "analysis.analyzeEdgeCoverTimes",
                  R"(,{"$type":"null"},{"$type":"object","fields":[["ignoreSelfLoops",{"$type":"boolean","value":true}]]})") +
          request("3", "analysis.analyzeCoalescenceTime", ""));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = lines(r.out);
  // Stops the test unless there are three answers, since out[0] to out[2] are read below.
  ASSERT_EQ(out.size(), 3u) << r.out;
  // The fragment ends inside the numerator's string, and each use completes it with the number and
  // denominator. Status and value must therefore stand side by side in the same entry, so a 4 or 6
  // elsewhere in the line can't satisfy the search.
  const std::string finite = R"(["status",{"$type":"string","value":"finite"}],["value",{"$type":"rational","numerator":")";
  EXPECT_NE(out[0].find(R"("requestId":"1")"), std::string::npos) << out[0];
  // 4 is the cover time from b, which moves to a with probability 1/4 per step.
  EXPECT_NE(out[0].find(finite + R"(4","denominator":"1"}]]})"), std::string::npos) << out[0];
  EXPECT_NE(out[0].find(R"(["augmentedStateCount",{"$type":"number","value":"4"}])"), std::string::npos) << out[0];
  // 6 is one move each way between a and b, 2 + 4 steps on average, with self-loops ignored.
  EXPECT_NE(out[1].find(finite + R"(6","denominator":"1"}]]})"), std::string::npos) << out[1];
  EXPECT_NE(out[1].find(R"(["augmentedStateCount",{"$type":"number","value":"6"}])"), std::string::npos) << out[1];
  EXPECT_NE(out[2].find(R"(["coalescenceTime",{"$type":"rational","numerator":"2","denominator":"1"}],)"
                        R"(["configurationCount",{"$type":"number","value":"3"}])"),
            std::string::npos)
      << out[2];
}

}  // namespace
}  // namespace cover_program_test
