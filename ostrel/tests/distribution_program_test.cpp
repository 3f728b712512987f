// The starting-distribution operations through the real program.

#include <gtest/gtest.h>

#include "support.hpp"

namespace distribution_program_test {
namespace {

using namespace test_support;

std::string q(const std::string& n, const std::string& d = "1") {
  return R"({"$type":"rational","numerator":")" + n + R"(","denominator":")" + d + R"("})";
}
// A pair of such integers under numerator and denominator is the untagged way to write a fraction,
// which some cases use to pass values that are unreduced or have a zero or negative denominator.
std::string z(const std::string& v) { return R"({"$type":"bigint","value":")" + v + R"("})"; }
std::string arr(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
  return R"({"$type":"array","items":[)" + out + "]}";
}
std::string num(const std::string& text) { return R"({"$type":"number","value":")" + text + R"("})"; }
std::string str(const std::string& text) { return R"({"$type":"string","value":")" + text + R"("})"; }
std::string object(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  // The name goes in without escaping, so it must not contain quotes or backslashes.
  for (const auto& [n, v] : fields) out += (out.empty() ? "" : ",") + std::string(R"([")") + n + R"(",)" + v + "]";
  return R"({"$type":"object","fields":[)" + out + "]}";
}
std::string request(const std::string& op, const std::vector<std::string>& args) {
  std::string list;
  for (const auto& a : args) list += (list.empty() ? "" : ",") + a;
  // The analysis prefix is added here, so the cases name their operations without it.
  return R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":"r","operation":"analysis.)" + op +
         R"(","arguments":[)" + list + "]}";
}

std::string entry(const char* id, const std::string& p) { return object({{"stateId", str(id)}, {"probability", p}}); }
// Only the outcome part of a response is built, because the answers are searched for it and not
// compared whole. The backend call count is thus left open.
std::string returned(const std::string& value) { return R"("outcome":{"kind":"returned","value":)" + value + "}"; }
// The error's class name and its name are expected to be equal, and its single own field is the
// code. Since the text runs to the closing braces, a further own field would break the match.
std::string coded(const std::string& name, const std::string& message, const std::string& code) {
  return R"("outcome":{"kind":"threw","error":{"kind":"error","constructorName":")" + name + R"(","name":")" + name +
         R"(","message":")" + message + R"(","ownFields":[["code",)" + str(code) + "]]}}";
}
// The empty list of own fields is part of the expected text, so a plain error that gained a code
// would fail.
std::string plain(const std::string& name, const std::string& message) {
  return R"("outcome":{"kind":"threw","error":{"kind":"error","constructorName":")" + name + R"(","name":")" + name +
         R"(","message":")" + message + R"(","ownFields":[]}})";
}

// One table holds successful and failing requests for four operations, and the whole table goes
// through one process. Where a request breaks two rules at once, the row also fixes which check
// comes first.
TEST(DistributionProgram, OperationsAndTheirErrors) {
  auto node = [](const char* id) { return object({{"id", str(id)}}); };
  auto edge = [](const char* from, const char* to, const char* w) {
    return object({{"from", str(from)}, {"to", str(to)}, {"weight", str(w)}});
  };
  // This graph has no edges. Normalizing uses only the state list, and it returns one entry per
  // state in that order, with 0 for a state that was not assigned.
  const std::string abc = object({{"nodes", arr({node("a"), node("b"), node("c")})}, {"edges", arr({})}});
  // The rows are 1/2, 1/2 and 1/4, 3/4. From a, one step gives 1/2, 1/2, and the second gives 1/4
  // + 1/8 = 3/8 for a and 1/4 + 3/8 = 5/8 for b.
  const std::string chain2 = object({{"nodes", arr({node("a"), node("b")})},
                                     {"edges", arr({edge("a", "a", "1/2"), edge("a", "b", "1/2"), edge("b", "a", "1/4"),
                                                    edge("b", "b", "3/4")})}});
  // Row a sums to 1/2 and b has no edge out, so this is no stochastic chain. It is sent with an
  // unknown state of mass 7, and the answer must be about the chain, which is therefore checked
  // before the distribution.
  const std::string leaky = object({{"nodes", arr({node("a"), node("b")})}, {"edges", arr({edge("a", "b", "1/2")})}});
  const std::string half = q("1", "2");
  const std::string start = arr({entry("a", q("1"))});
  // A finite state value, whose value may also be of a wrong kind: one case passes a plain number
  // here and expects a TypeError.
  auto finite = [](const char* id, const std::string& v) {
    return object({{"stateId", str(id)}, {"status", str("finite")}, {"value", v}});
  };
  // An infinite value without a reason. The reason is optional, but when present it must be a
  // string, and it is carried into the result.
  auto infinite = [](const char* id) { return object({{"stateId", str(id)}, {"status", str("infinite")}}); };
  // With equal masses the finite values 2 and 4 average to 3. One infinite value with positive
  // mass makes the aggregate infinite, and the components are listed in the order of the
  // distribution, so a precedes b although b was passed first. An infinite value whose state has
  // mass 0 does not count.
  const std::string halves = arr({entry("a", half), entry("b", half)});
  // The sum must be exactly one, so 99/100 is refused. Masses of -1/2 and 3/2 do sum to one, but
  // they get the error for a negative mass instead. When the masses add up to 1/3 and the exponent
  // is 1.5, this message wins, so the distribution is checked before the exponent.
  const std::string not_normalized = "Starting distribution masses must sum exactly to one.";
  // The values 1.5 and -1 are refused with this text, and so is a bigint 1, because the exponent
  // must be a number and not just a whole value. The largest safe integer passes this check and
  // fails later on the size of the computation. Exponent 0 is valid and gives back the start,
  // filled up with zeros.
  const std::string exponent = "Matrix exponent must be a nonnegative safe integer.";
  // One message covers vectors of different length, empty vectors and vectors that are no
  // distribution, such as 3/2, -1/2. In the valid case the distance is half of |1/2 - 1| + |1/2 -
  // 0|, which is 1/2.
  const std::string tv = "Total-variation distance requires equal-length rational distributions.";
  // A starting mass with denominator 0 or -4 gets this code, while 2/4 is accepted and comes back
  // as 1/2. Aggregation is more lenient with its state values: there 3/-2 is read as -3/2.
  const std::string malformed = "malformed_starting_distribution_probability";

  // The expected text is a fragment built by returned, coded or plain, not a whole line.
  struct Case { std::string line, expected; };
  // Within each operation the rows start with accepted input and go on to the refusals. The
  // aggregation refusals run from the distribution itself to the count of values, their state IDs,
  // their status, and then the content of a finite or infinite value.
  std::vector<Case> cases = {
      {request("normalizeStartingDistribution", {abc, arr({entry("a", half), entry("c", half)})}),
       returned(arr({entry("a", half), entry("b", q("0")), entry("c", half)}))},
      {request("normalizeStartingDistribution", {abc, arr({entry("a", object({{"numerator", z("2")}, {"denominator", z("4")}})), entry("b", half)})}),
       returned(arr({entry("a", half), entry("b", half), entry("c", q("0"))}))},
      {request("normalizeStartingDistribution", {abc, arr({entry("a", object({{"numerator", z("1")}, {"denominator", z("0")}}))})}),
       coded("TypeError", "Starting mass for state ID a must be an exact rational.", malformed)},
      {request("normalizeStartingDistribution", {abc, arr({entry("a", object({{"numerator", z("1")}, {"denominator", z("-4")}}))})}),
       coded("TypeError", "Starting mass for state ID a must be an exact rational.", malformed)},
      {request("normalizeStartingDistribution", {abc, arr({entry("zz", q("1"))})}),
       coded("RangeError", "Unknown starting distribution state ID: zz.", "unknown_starting_distribution_state")},
      {request("normalizeStartingDistribution", {abc, arr({entry("a", half), entry("a", half)})}),
       coded("RangeError", "Duplicate starting distribution assignment for state ID: a.", "duplicate_starting_distribution_state")},
      {request("normalizeStartingDistribution", {abc, arr({entry("", q("1"))})}),
       coded("TypeError", "Each starting distribution entry requires a nonempty string stateId.", "malformed_starting_distribution_entry")},
      {request("normalizeStartingDistribution", {abc, arr({entry("a", q("-1", "2")), entry("b", q("3", "2"))})}),
       coded("RangeError", "Starting mass for state ID a cannot be negative.", "negative_starting_distribution_mass")},
      {request("normalizeStartingDistribution", {abc, arr({entry("a", q("99", "100"))})}),
       coded("RangeError", not_normalized, "starting_distribution_not_normalized")},
      {request("normalizeStartingDistribution", {abc, object({})}),
       coded("TypeError", "Starting distribution assignments must be an array.", "invalid_starting_distribution")},
      {request("normalizeStartingDistribution", {object({{"nodes", arr({})}}), start}),
       coded("TypeError", "Starting distributions require nonempty graph states with unique string IDs.", "invalid_graph_states")},
      {request("normalizeStartingDistribution", {object({{"nodes", arr({node("a"), node("a")})}}), start}),
       coded("TypeError", "Starting distributions require nonempty graph states with unique string IDs.", "invalid_graph_states")},
      {request("evolveStartingDistribution", {chain2, start, num("2")}), returned(arr({entry("a", q("3", "8")), entry("b", q("5", "8"))}))},
      {request("evolveStartingDistribution", {chain2, start, num("0"), object({})}), returned(arr({entry("a", q("1")), entry("b", q("0"))}))},
      {request("evolveStartingDistribution", {leaky, arr({entry("zz", q("7"))}), num("1")}),
       coded("RangeError", "Starting distributions can only evolve on an exact stochastic chain.", "invalid_chain")},
      {request("evolveStartingDistribution", {chain2, arr({entry("a", q("1", "3"))}), num("1.5")}),
       coded("RangeError", not_normalized, "starting_distribution_not_normalized")},
      {request("evolveStartingDistribution", {chain2, start, num("1.5")}), plain("RangeError", exponent)},
      {request("evolveStartingDistribution", {chain2, start, num("-1")}), plain("RangeError", exponent)},
      {request("evolveStartingDistribution", {chain2, start, z("1")}), plain("RangeError", exponent)},
      {request("evolveStartingDistribution", {chain2, start, num("9007199254740991")}),
       plain("RangeError", "Exact computation is too large: its matrix entries would exceed 8 MiB.")},
      {request("aggregateStartingDistributionValues", {halves, arr({finite("a", q("2")), finite("b", q("4"))})}),
       returned(object({{"status", str("finite")}, {"value", q("3")}}))},
      {request("aggregateStartingDistributionValues",
               {arr({entry("a", q("1")), entry("b", q("0"))}), arr({finite("a", object({{"numerator", z("3")}, {"denominator", z("-2")}})), infinite("b")})}),
       returned(object({{"status", str("finite")}, {"value", q("-3", "2")}}))},
      {request("aggregateStartingDistributionValues",
               {halves, arr({infinite("b"), object({{"stateId", str("a")}, {"status", str("infinite")}, {"reason", str("absorbed")}})})}),
       returned(object({{"status", str("infinite")},
                        {"infiniteComponents", arr({object({{"stateId", str("a")}, {"reason", str("absorbed")}}), object({{"stateId", str("b")}})})}}))},
      {request("aggregateStartingDistributionValues", {arr({}), arr({})}),
       plain("TypeError", "A canonical starting distribution is required for aggregation.")},
      {request("aggregateStartingDistributionValues", {arr({entry("a", half), entry("a", half)}), arr({})}),
       plain("TypeError", "Starting distribution entries must have unique string state IDs.")},
      {request("aggregateStartingDistributionValues", {arr({entry("a", half), entry("b", q("1", "3"))}), arr({})}),
       coded("RangeError", not_normalized, "starting_distribution_not_normalized")},
      {request("aggregateStartingDistributionValues", {halves, arr({finite("a", q("1"))})}),
       plain("TypeError", "State values must contain one entry per distribution state.")},
      {request("aggregateStartingDistributionValues", {halves, arr({finite("a", q("1")), finite("a", q("1"))})}),
       plain("TypeError", "State values must use each distribution state ID exactly once.")},
      {request("aggregateStartingDistributionValues", {halves, arr({finite("a", q("1")), object({{"stateId", str("b")}, {"status", str("lost")}})})}),
       plain("TypeError", "State values must have finite or infinite status.")},
      {request("aggregateStartingDistributionValues", {halves, arr({finite("a", num("1")), finite("b", q("1"))})}),
       plain("TypeError", "Finite state values must contain an exact rational value.")},
      {request("aggregateStartingDistributionValues",
               {halves, arr({finite("a", q("1")), object({{"stateId", str("b")}, {"status", str("infinite")}, {"reason", num("3")}})})}),
       plain("TypeError", "Infinite state-value reasons must be strings when provided.")},
      {request("totalVariationDistance", {arr({half, half}), arr({q("1"), q("0")})}), returned(half)},
      {request("totalVariationDistance", {arr({q("1")}), arr({half, half})}), plain("TypeError", tv)},
      {request("totalVariationDistance", {arr({q("3", "2"), q("-1", "2")}), arr({half, half})}), plain("TypeError", tv)},
      {request("totalVariationDistance", {arr({}), arr({})}), plain("TypeError", tv)},
  };
  std::string input;
  for (const auto& c : cases) input += c.line + "\n";
  auto r = run_program("Ostrel", "--worker", input);
  // Many of the requests end in an error, yet the process must finish normally, since an error
  // belongs to its own response.
  EXPECT_EQ(r.status, 0) << r.err;
  auto got = lines(r.out);
  // No request asks for progress, so there is exactly one line per case. The sizes have to agree
  // before the loop pairs answers with cases by index.
  ASSERT_EQ(got.size(), cases.size()) << r.out << r.err;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // On failure both the request and the full answer are printed, because the expected fragment
    // alone does not show which input it belongs to.
    EXPECT_NE(got[i].find(cases[i].expected), std::string::npos) << cases[i].line << "\n got " << got[i];
  }
}

}  // namespace
}  // namespace distribution_program_test
