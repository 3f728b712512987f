// The structure, profile, archetype and eigenvalue operations answered by the real worker.

#include <gtest/gtest.h>

#include "../support/example_graphs.hpp"
#include "compatibility/json_text.hpp"

namespace analysis_program_test {
namespace {

using namespace test_support;

// The JSON value is built with the allocator of d, so d has to live until the text is printed.
std::string json(const t& v) {
  Json_text::document d;
  return Json_text::print(Canonical_value::to_json(v, d.GetAllocator()));
}

// The returned value of a response line; Undefined when the outcome is not "returned".
t returned(const std::string& line) {
  // A parse error, a different outcome kind and an unreadable value all give Undefined. The
  // comparison in the test then fails and prints the raw answer line, which shows what the worker
  // said.
  Json_text::document d;
  if (Json_text::parse(line, d)) return U();
  const auto* outcome = Json_text::field(d, "outcome");
  const auto* kind = outcome ? Json_text::field(*outcome, "kind") : nullptr;
  if (!kind || !kind->IsString() || std::string(kind->GetString()) != "returned") return U();
  auto value = Canonical_value::of_json(*Json_text::field(*outcome, "value"));
  return value ? value.value() : U();
}

// All requests go to one worker process, one per line, and answer i is compared with case i, so
// the worker must keep the order of its input.
TEST(AnalysisProgram, WorkerAnswersTheAnalysisOperations) {
  // Arguments are canonical values, so the array of arguments travels as the items of an array.
  auto items = [](const std::vector<t>& args) {
    std::string out;
    for (const auto& a : args) out += (out.empty() ? "" : ",") + json(a);
    return "[" + out + "]";
  };
  auto line = [&](const std::string& id, const std::string& operation, const std::vector<t>& args) {
    return R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":")" + id + R"(","operation":")" +
           operation + R"(","arguments":)" + items(args) + "}";
  };
  const t q2 = example("Q2");
  // The profile is computed in this process and then sent to the worker as JSON. The spectral-gap
  // case therefore also checks that a profile still selects the closed form after the trip through
  // text.
  const t q2_profile = run("MarkovChainAnalysis.buildStructuralProfile", {q2});
  struct Case {
    std::string operation;
    std::vector<t> args;
    std::vector<std::string> path;
    std::string expected;
  };
  // A path step names a field or, like "2", an array index, and an empty path compares the whole
  // value. For RT the group values are per state: two states at 1/3 and two at 1/6 sum to 1. The
  // last matrix has 1 at row 0, column 1 but 0 at row 1, column 0, hence matrix_not_symmetric.
  const std::vector<Case> cases = {
      {"analysis.analyzeChain", {example("RT")}, {"stationaryGroups"},
       "[{stateIds:[\"a\",\"s\"],value:1/3},{stateIds:[\"b\",\"c\"],value:1/6}]"},
      {"analysis.analyzeChain", {Obj({})}, {"error"}, "\"invalid_chain\""},
      {"analysis.analyzeStationaryDecomposition", {example("GR")}, {"closedClassCount"}, "#2"},
      {"analysis.groupStationaryDistribution",
       {example("C2"), Arr({Obj({{"stateId", S("b")}, {"probability", Q("1")}})})},
       {"groups"}, "[{stateIds:[\"b\"],value:1},{stateIds:[\"a\"],value:0}]"},
      {"analysis.buildStructuralProfile", {q2}, {"certificates", "hypercube", "dimension"}, "#2"},
      {"analysis.analyzeSpectralGap", {q2, Obj({{"structuralProfile", q2_profile}})}, {"method"},
       "\"hypercube_closed_form\""},
      {"analysis.analyzeSpectralGap", {example("GR")}, {"reason"}, "\"reducible_chain\""},
      {"archetypes.maxHypercubeStates", {}, {}, "#4096"},
      {"archetypes.recognizeChainArchetypes", {example("BD3")}, {"matches", "2", "parameters", "center"}, "\"b\""},
      {"spectral.defaultMaxSweeps", {}, {}, "#100"},
      {"spectral.defaultTolerances", {}, {"periodicEigenvalue"}, "#1e-9"},
      {"spectral.decomposeSymmetricMatrix", {Arr({Arr({Num("0"), Num("1")}), Arr({Num("0"), Num("0")})})}, {"reason"},
       "\"matrix_not_symmetric\""},
  };
  std::string input;
  for (std::size_t i = 0; i < cases.size(); ++i) input += line(std::to_string(i), cases[i].operation, cases[i].args) + "\n";
  const auto r = run_program("Ostrel", "--worker", input);
  EXPECT_EQ(r.status, 0);
  const auto answers = lines(r.out);
  // The count is asserted before the loop because the loop indexes the answers by case number.
  ASSERT_EQ(answers.size(), cases.size()) << r.out << r.err;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(show(at(returned(answers[i]), cases[i].path)), cases[i].expected) << cases[i].operation << "\n" << answers[i];
  }
}

}  // namespace
}  // namespace analysis_program_test
