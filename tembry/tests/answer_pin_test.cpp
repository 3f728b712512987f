// Every answer of the worker pinned by digest: whole output lines of a fixed session on chains
// of each kind (a point-mass start and a spread one, word-sized and unbounded row draws,
// parallel and zero edges, a row of many exits), so that a change in how the steps are taken,
// counted, polled or written cannot change a byte of what the application reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "support.hpp"

namespace answer_pin_test {
namespace {

using tembry_test::arr;
using tembry_test::big;
using tembry_test::num;
using tembry_test::obj;
using tembry_test::q;
using tembry_test::request;
using tembry_test::s;
using tembry_test::transition;
using tembry_test::worker;

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::string configuration(const std::vector<std::string>& ids, const std::vector<std::string>& transitions,
                          const std::vector<std::string>& start, const std::string& seed) {
  std::vector<std::string> state_values, start_values;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    state_values.push_back(s(ids[i]));
    start_values.push_back(obj({{"stateId", s(ids[i])}, {"probability", start[i]}}));
  }
  return obj({{"stateIds", arr(state_values)},
              {"transitions", arr(transitions)},
              {"startingDistribution", arr(start_values)},
              {"seed", big(seed)}});
}

// Five states; u's row needs draws below 2^70 and 3^50, v has two parallel edges and a zero one.
std::string unbounded_rows_configuration() {
  const std::string two70 = "1180591620717411303424";  // 2^70
  const std::string three50 = "717897987691852588770249";  // 3^50
  return configuration({"u", "v", "w", "x", "y"},
                       {transition("u1", "u", "v", q("1", two70)), transition("u2", "u", "w", q("1", three50)),
                        transition("u3", "u", "u", q("3", "4")),
                         // 1/4 - 2^-70 - 3^-50: the remaining mass's bound is not a word either
                        transition("u4", "u", "x",
                                   q("211886087199723109912516108842765680090684471",
                                     "847544348798892439652940749688313000363032576")),
                        transition("v1", "v", "w", q("1", "2")), transition("v0", "v", "y", q("0", "1")),
                        transition("v2", "v", "w", q("1", "3")), transition("v3", "v", "u", q("1", "6")),
                        transition("w1", "w", "x", q("1", "1")), transition("x1", "x", "y", q("5", "7")),
                        transition("x2", "x", "u", q("2", "7")), transition("y1", "y", "u", q("1", "1"))},
                       {q("1", "5"), q("1", "5"), q("1", "5"), q("1", "5"), q("1", "5")}, "18446744073709551615");
}

std::string reduced(int n, int d) {
  const int g = std::gcd(n, d);
  return q(std::to_string(n / g), std::to_string(d / g));
}

// Forty states in a ring, each with seven exits of denominators up to 97 and a spread start.
std::string ring_configuration() {
  std::vector<std::string> ids, transitions, start;
  const int n = 40;
  for (int i = 0; i < n; ++i) ids.push_back("r" + std::to_string(i));
  for (int i = 0; i < n; ++i) {
    const int d = 17 + (i * 13) % 81;
    // Numerators 1..6 and the remainder: seven positive weights over d summing to one.
    int used = 0;
    for (int k = 0; k < 6; ++k) {
      const int w = 1 + (i + k) % 3;
      used += w;
      transitions.push_back(
          transition("r" + std::to_string(i) + "-" + std::to_string(k), ids[i], ids[(i * 7 + k * 11 + 1) % n], reduced(w, d)));
    }
    transitions.push_back(transition("r" + std::to_string(i) + "-6", ids[i], ids[(i + 1) % n], reduced(d - used, d)));
    start.push_back(i % 4 == 0 ? q("1", "10") : q("0", "1"));
  }
  return configuration(ids, transitions, start, "20260101");
}

// Four states and eight edges whose identities a writer must escape (a quote, a backslash, a
// line feed and a control byte) or passes as they are (non-ASCII text).
std::string escaped_configuration() {
  const std::vector<std::string> ids = {"a\\\"b", "c\\\\d", "e\\nf\\u0001", "\u00fc\u2192"};
  std::vector<std::string> transitions, start;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    transitions.push_back(transition("t" + std::to_string(i), ids[i], ids[(i + 1) % ids.size()], q("1", "3")));
    transitions.push_back(transition("u\\t" + std::to_string(i), ids[i], ids[i], q("2", "3")));
    start.push_back(q(i == 0 ? "1" : "0", "1"));
  }
  return configuration(ids, transitions, start, "5");
}

// One fixed session on a configuration: every operation, every advance form, progress included.
std::string session(const std::string& config) {
  worker w;
  const std::string run = s("simulation-run-1");
  const std::vector<std::pair<std::string, bool>> requests = {
      {request("1", "simulation.create", {config}), false},
      {request("2", "simulation.advance", {run, num("25")}), false},
      {request("3", "simulation.advanceWithoutEvents", {run, num("3000")}), false},
      {request("4", "simulation.advanceEdgeIndices", {run, num("4000")}), false},
      {request("5", "simulation.advance", {run, num("3")}, true), true},
      {request("6", "simulation.advanceEdgeIndices", {run, num("2")}, true), true},
      {request("7", "simulation.advanceWithoutEvents", {run, num("100000")}), false},
      {request("8", "simulation.snapshot", {run}), false},
      {request("9", "simulation.configuration", {run}), false},
      {request("10", "simulation.dispose", {run}), false},
      {request("11", "simulation.snapshot", {run}), false},
  };
  std::string out;
  for (const auto& [line, progress] : requests) {
    w.send_line(line);
    // Progress lines come before the response; the response is the line with "kind":"response".
    for (;;) {
      std::string answer = w.read_line();
      out += answer + "\n";
      if (answer.empty() || answer.find(R"("kind":"response")") != std::string::npos) break;
    }
  }
  EXPECT_EQ(w.finish(), 0);
  return out;
}

TEST(TembryAnswers, WholeSessionsKeepEveryByte) {
  struct pinned {
    const char* name;
    std::string configuration;
    std::uint64_t digest;
    std::size_t bytes;
  };
  const std::vector<pinned> cases = {
      {"three states from a point mass", tembry_test::three_state_configuration(), 5289631995768096856u, 48441},
      {"three states at the largest seed", tembry_test::three_state_configuration("18446744073709551615"), 3148651898482477890u, 48477},
      {"rows drawn below unbounded integers", unbounded_rows_configuration(), 3606615243322118881u, 55765},
      {"a ring of forty states with seven exits", ring_configuration(), 1246234202681644644u, 251992},
      {"identities that need escapes", escaped_configuration(), 5577469525048252597u, 52321},
  };
  for (const auto& c : cases) {
    const std::string out = session(c.configuration);
    EXPECT_EQ(fnv1a(out), c.digest) << c.name << "\n" << out.substr(0, 2000);
    EXPECT_EQ(out.size(), c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace answer_pin_test
