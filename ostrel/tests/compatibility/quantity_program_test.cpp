// Progress lines of the mixing-time and conductance operations through the real worker.

#include <gtest/gtest.h>

#include "../support/example_graphs.hpp"
#include "compatibility/json_text.hpp"

namespace quantity_program_test {
namespace {

using namespace test_support;

// Sends two requests to the program in worker mode and checks the progress and response lines it
// prints. The helper json encodes an argument as JSON text, request wraps the arguments in a
// single-line envelope, and answers turns the output back into pairs of line kind and rendered
// value. The test then relies on output order, because both requests carry the same requestId.
std::string json(const t& v) {
  Json_text::document d;
  return Json_text::print(Canonical_value::to_json(v, d.GetAllocator()));
}

// Each output line as (kind, the progress value or the returned value, shown).
std::vector<std::pair<std::string, std::string>> answers(const std::string& output) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& line : lines(output)) {
    Json_text::document d;
    // A true result from parse means failure. The line is kept under its own kind, so the line
    // count still matches the output.
    if (Json_text::parse(line, d)) {
      out.emplace_back("unreadable", line);
      continue;
    }
    const std::string kind = Json_text::field(d, "kind")->GetString();
    // A progress line holds its value directly, a response holds it inside outcome. The outcome
    // field is dereferenced at once, so a response must have one.
    const Json_text::value* value = kind == "progress" ? Json_text::field(d, "progress")
                                                       : Json_text::field(*Json_text::field(d, "outcome"), "value");
    auto decoded = value ? Canonical_value::of_json(*value) : Result::t<t>(Result::error(std::string("none")));
    // An absent or undecodable value falls back to the raw line, which then shows up in the failed
    // comparison.
    out.emplace_back(kind, decoded ? show(decoded.value()) : line);
  }
  return out;
}

std::string request(const std::string& operation, const std::vector<t>& args) {
  std::string items;
  for (const auto& a : args) items += (items.empty() ? "" : ",") + json(a);
  // The operation name is inserted without escaping, so it must need none. The caller adds the
  // newline that ends the request.
  return R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":"r","operation":")" + operation +
         R"(","arguments":[)" + items + R"(],"progress":true})";
}

TEST(QuantityProgram, ProgressLinesOfMixingTimeAndConductance) {
  const t profile = run("MarkovChainAnalysis.buildStructuralProfile", {example("K3")});
  auto r = run_program("Ostrel", "--worker",
                       request("analysis.analyzeMixingTime", {example("K3"), Q("1/4"), Obj({{"structuralProfile", profile}})}) +
                           "\n" +
                           request("analysis.analyzeConductance",
                                   {example("CD"), N(), Obj({{"includeMinimizers", B(true)}})}) +
                           "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto seen = answers(r.out);
  // Three progress lines and a response come first, then 101 progress lines and a response. The
  // second group thus spans indexes 4 to 105, and the ASSERT guards the indexing below.
  ASSERT_EQ(seen.size(), 4u + 102u) << r.out;
  EXPECT_EQ(seen[0], (std::pair<std::string, std::string>{"progress", "{step:#0}"}));
  EXPECT_EQ(seen[1], (std::pair<std::string, std::string>{"progress", "{step:#1}"}));
  EXPECT_EQ(seen[2], (std::pair<std::string, std::string>{"progress", "{step:#2}"}));
  EXPECT_EQ(seen[3].first, "response");
  // Matching a fragment leaves the rest of the document, such as its diagnostics, out of the
  // check.
  EXPECT_NE(seen[3].second.find("status:\"finite\",mixingTime:#2,"), std::string::npos) << seen[3].second;
  EXPECT_EQ(seen[4], (std::pair<std::string, std::string>{"progress", "{completedCutCount:0n,projectedCutCount:510n}"}));
  EXPECT_EQ(seen[104], (std::pair<std::string, std::string>{"progress", "{completedCutCount:510n,projectedCutCount:510n}"}));
  EXPECT_EQ(seen[105].first, "response");
  EXPECT_NE(seen[105].second.find("conductance:1/13,minimizerCount:1n,minimizerCatalog:{kind:\"masks\",masks:[#480]}"),
            std::string::npos);
}

}  // namespace
}  // namespace quantity_program_test
