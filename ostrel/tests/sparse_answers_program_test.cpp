// Whole worker answers on sparse chains of a few hundred to a thousand states, pinned byte for
// byte by their length and digest: how a large chain is read, analysed and its answer written
// may change, the answer may not.

#include <gtest/gtest.h>

#include <cstdint>

#include "compatibility/json_text.hpp"
#include "support/example_graphs.hpp"

namespace sparse_answers_program_test {
namespace {

using namespace test_support;

std::string id(std::size_t i) { return "s" + std::to_string(i); }

std::vector<std::string> ids(std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(id(i));
  return out;
}

// The directed cycle of n states from state `first` on: forward, back and stay weights.
void add_cycle(std::vector<arc>& arcs, std::size_t first, std::size_t n, const std::string& forward,
               const std::string& back, const std::string& stay) {
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = first + k;
    arcs.push_back({id(i), id(first + (k + 1) % n), forward});
    arcs.push_back({id(i), id(first + (k + n - 1) % n), back});
    if (!stay.empty()) arcs.push_back({id(i), id(i), stay});
  }
}

// Forward 1/2, back 1/3, stay 1/6: one closed class, not reversible, aperiodic.
t cycle(std::size_t n) {
  std::vector<arc> arcs;
  add_cycle(arcs, 0, n, "1/2", "1/3", "1/6");
  return graph(ids(n), arcs);
}

// A binary tree walk (parent 1/3, each child 1/4, the rest stays): reversible, as every walk on
// a tree is, with a stationary distribution of many different masses.
t tree(std::size_t n) {
  std::vector<arc> arcs;
  for (std::size_t i = 0; i < n; ++i) {
    mpq_class stay(1);
    if (i > 0) {
      arcs.push_back({id(i), id((i - 1) / 2), "1/3"});
      stay -= mpq_class(1, 3);
    }
    for (std::size_t child : {2 * i + 1, 2 * i + 2}) {
      if (child >= n) continue;
      arcs.push_back({id(i), id(child), "1/4"});
      stay -= mpq_class(1, 4);
    }
    arcs.push_back({id(i), id(i), stay.get_str()});
  }
  return graph(ids(n), arcs);
}

// A transient path of 100 states draining into two closed classes: an aperiodic cycle of 300
// states and a cycle of 200 states that only moves (forward 2/3, back 1/3), of period 2.
t two_classes() {
  std::vector<arc> arcs;
  for (std::size_t i = 0; i < 99; ++i) {
    arcs.push_back({id(i), id(i + 1), "1/2"});
    arcs.push_back({id(i), id(i), "1/4"});
    arcs.push_back({id(i), id(100 + i), "1/4"});
  }
  arcs.push_back({id(99), id(100), "1/2"});
  arcs.push_back({id(99), id(400), "1/2"});
  add_cycle(arcs, 100, 300, "1/2", "1/3", "1/6");
  add_cycle(arcs, 400, 200, "2/3", "1/3", "");
  return graph(ids(600), arcs);
}

// The simple random walk on a side × side grid.
t grid(std::size_t side) {
  std::vector<std::pair<std::string, std::string>> links;
  for (std::size_t v = 0; v < side * side; ++v) {
    if (v % side + 1 < side) links.emplace_back(id(v), id(v + 1));
    if (v + side < side * side) links.emplace_back(id(v), id(v + side));
  }
  return uniform_walk(ids(side * side), links);
}

std::string json(const t& v) {
  Json_text::document d;
  return Json_text::print(Canonical_value::to_json(v, d.GetAllocator()));
}

std::string request(const std::string& operation, const std::vector<t>& arguments) {
  std::string items;
  for (const auto& a : arguments) items += (items.empty() ? "" : ",") + json(a);
  return R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":"r","operation":")" + operation +
         R"(","arguments":[)" + items + "]}";
}

// 64-bit FNV-1a.
std::uint64_t digest(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST(SparseAnswersProgram, WholeAnswersStayTheSame) {
  struct Case {
    std::string name, line;
    std::size_t length;
    std::uint64_t digest;
  };
  const t classes = two_classes();
  const std::vector<Case> cases = {
      {"cycle of 1000", request("analysis.analyzeChain", {cycle(1000)}), 571609, 11932923410537772358u},
      {"tree of 600", request("analysis.analyzeChain", {tree(600)}), 359790, 1064656520149875051u},
      {"two closed classes", request("analysis.analyzeChain", {classes}), 295528, 1838354250584581307u},
      {"two closed classes decomposed", request("analysis.analyzeStationaryDecomposition", {classes}), 196764, 13410890307168261411u},
      {"grid 16 x 16 hitting s0", request("analysis.analyzeHittingTimes", {grid(16), Arr({S("s0")})}), 70338, 2784827186805756927u},
  };
  std::string input;
  for (const auto& c : cases) input += c.line + "\n";
  const auto answers = lines(run_program("Ostrel", "--worker", input).out);
  ASSERT_EQ(answers.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(answers[i].rfind(R"({"backendCalls":)", 0), 0u) << cases[i].name;
    EXPECT_NE(answers[i].find(R"("outcome":{"kind":"returned","value":{"$type":"object","fields":[["ok",{"$type":"boolean","value":true}])"),
              std::string::npos)
        << cases[i].name << ": " << answers[i].substr(0, 400);
    EXPECT_EQ(answers[i].size(), cases[i].length) << cases[i].name;
    EXPECT_EQ(digest(answers[i]), cases[i].digest) << cases[i].name;
  }
}

}  // namespace
}  // namespace sparse_answers_program_test
