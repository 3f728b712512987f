// The matrix, linear-system and graph operations through the real program, as the application
// and the comparison oracle reach them.

#include <gtest/gtest.h>

#include "support.hpp"

namespace core_operations_program_test {
namespace {

using namespace test_support;

// The digits are written exactly as given, with no reduction, so an expected value has to be
// passed in lowest terms already.
std::string q(const std::string& n, const std::string& d = "1") {
  return R"({"$type":"rational","numerator":")" + n + R"(","denominator":")" + d + R"("})";
}
// The comma is decided by whether anything has been written yet, which works because each item is
// nonempty JSON text.
std::string arr(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
  return R"({"$type":"array","items":[)" + out + "]}";
}
// The number travels as text, so 9007199254740991 reaches the program digit for digit.
std::string num(const std::string& text) { return R"({"$type":"number","value":")" + text + R"("})"; }
std::string str(const std::string& text) { return R"({"$type":"string","value":")" + text + R"("})"; }

// The arguments as a plain JSON array of canonical values.
std::string request(const std::string& op, const std::vector<std::string>& args, bool progress = false) {
  std::string list;
  for (const auto& a : args) list += (list.empty() ? "" : ",") + a;
  // The request ID is fixed to r, and the answers are told apart by their order. The progress
  // member is left out completely unless asked for, which is the plain form most requests use.
  return R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":"r","operation":")" + op +
         R"(","arguments":[)" + list + "]" + (progress ? R"(,"progress":true)" : "") + "}";
}

// Builds a complete response line, because the worker test compares lines for equality. Member
// order and the count of backend calls are therefore part of what is checked.
std::string returned(int calls, const std::string& op, const std::string& value) {
  return R"({"backendCalls":)" + std::to_string(calls) + R"(,"protocol":"zelvora-chain-worker/v1","kind":"response","requestId":"r","operation":")" +
         op + R"(","outcome":{"kind":"returned","value":)" + value + "}}";
}

std::string progress_line(const std::string& op, const std::string& value) {
  return R"({"protocol":"zelvora-chain-worker/v1","kind":"progress","requestId":"r","operation":")" + op +
         R"(","progress":)" + num(value) + "}";
}

// Fields are written as an array of name and value pairs, so their order is kept and counts in a
// comparison.
std::string object(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [n, v] : fields) out += (out.empty() ? "" : ",") + std::string(R"([")") + n + R"(",)" + v + "]";
  return R"({"$type":"object","fields":[)" + out + "]}";
}

// The third number is the inverse of the numerator modulo the denominator, which shows that the
// two share no factor. For 7/8 it is 7, since 7 · 7 = 49 = 6 · 8 + 1.
std::string proof(const std::string& n, const std::string& d, const std::string& inverse) {
  return R"({"$type":"rational-with-coprime-proof","numerator":")" + n + R"(","denominator":")" + d +
         R"(","coprimeInverse":")" + inverse + R"("})";
}

const std::string power = "analysis.powerRationalMatrix";
// Staying in the first state has probability 1/2 per step and the second state absorbs, so the
// cube has the first row 1/8, 7/8.
const std::string halves = arr({arr({q("1", "2"), q("1", "2")}), arr({q("0"), q("1")})});

TEST(CoreOperationsProgram, WorkerAnswers) {
  const std::string evolve = "matrix.evolveRationalDistribution";
  const std::string solve = "linearSystem.solveRationalLinearSystem";
  const std::string build = "analysis.buildTransitionMatrix";
  auto node = [](const char* id) { return object({{"id", str(id)}}); };
  auto edge = [](const char* from, const char* to, const char* w) {
    return object({{"from", str(from)}, {"to", str(to)}, {"weight", str(w)}});
  };
  // The edge from a to b is listed before the loop on a, yet the expected matrix has rows 1/2, 1/2
  // and 1, 0, because rows and columns follow the node list.
  std::string graph = object({{"nodes", arr({node("a"), node("b")})},
                              {"edges", arr({edge("a", "b", "1/2"), edge("a", "a", "1/2"), edge("b", "a", "1")})}});
  std::string identity2 = arr({arr({q("1"), q("0")}), arr({q("0"), q("1")})});
  // This matrix is singular, so the right side decides the status: 1, 1 repeats one equation and
  // leaves the system underdetermined, while 1, 2 contradicts it.
  std::string ones = arr({arr({q("1"), q("1")}), arr({q("1"), q("1")})});
  struct Case { std::string line; std::vector<std::string> expected; };
  // The call counts separate the paths: three steps go to the backend once, while exponent 0, a
  // single step and the singular systems report no call. Only the backend's power carries coprime
  // proofs; the identity for exponent 0 uses plain fractions. The uniquely solvable system is 2x +
  // y = 3 and x + 3y = 5, which gives x = 4/5 and y = 7/5.
  std::vector<Case> cases = {
      {request(power, {halves, num("3")}),
       {returned(1, power, arr({arr({proof("1", "8", "1"), proof("7", "8", "7")}), arr({proof("0", "1", "0"), proof("1", "1", "1")})}))}},
      {request(power, {halves, num("0")}, true),
       {progress_line(power, "0"), progress_line(power, "1"), returned(0, power, identity2)}},
      {request(evolve, {halves, arr({q("1"), q("0")}), num("3")}), {returned(1, evolve, arr({q("1", "8"), q("7", "8")}))}},
      {request(evolve, {halves, arr({q("1"), q("0")}), num("1")}), {returned(0, evolve, arr({q("1", "2"), q("1", "2")}))}},
      {request(solve, {arr({arr({q("2"), q("1")}), arr({q("1"), q("3")})}), arr({q("3"), q("5")})}),
       {returned(1, solve, object({{"status", str("unique")}, {"solution", arr({q("4", "5"), q("7", "5")})}}))}},
      {request(solve, {ones, arr({q("1"), q("1")})}), {returned(0, solve, object({{"status", str("underdetermined")}}))}},
      {request(solve, {ones, arr({q("1"), q("2")})}), {returned(0, solve, object({{"status", str("inconsistent")}}))}},
      {request(build, {graph}),
       {returned(0, build, object({{"ok", R"({"$type":"boolean","value":true})"},
                                   {"matrix", arr({arr({q("1", "2"), q("1", "2")}), arr({q("1"), q("0")})})}}))}},
  };
  std::string input;
  for (const auto& c : cases) input += c.line + "\n";
  // All requests go through one process, so the test also covers the worker going on to the next
  // line after each answer.
  auto r = run_program("Ostrel", "--worker", input);
  EXPECT_EQ(r.status, 0);
  auto got = lines(r.out);
  // This position runs on across the cases, because a request with progress yields several lines
  // and the others yield one.
  std::size_t at = 0;
  for (const auto& c : cases)
    for (const auto& line : c.expected) {
      // The bound has to be asserted before the read below, or a missing answer would index past
      // the end.
      ASSERT_LT(at, got.size()) << r.out;
      EXPECT_EQ(got[at++], line) << c.line;
    }
  // Catches surplus lines after the last expected one.
  EXPECT_EQ(at, got.size());
}

TEST(CoreOperationsProgram, ExactAtSizeAndRefusedBeyondIt) {
  std::string chain = arr({arr({q("1", "3"), q("2", "3")}), arr({q("1", "2"), q("1", "2")})});
  // One process gets a large but feasible evolution and then a power with the largest safe integer
  // as exponent, which has to be refused.
  auto r = run_program("Ostrel", "--worker",
                       request("matrix.evolveRationalDistribution", {chain, arr({q("1"), q("0")}), num("200")}) + "\n" +
                           request(power, {chain, num("9007199254740991")}) + "\n");
  auto got = lines(r.out);
  ASSERT_EQ(got.size(), 2u) << r.out << r.err;
  // Denominators of about 155 digits (6^200 has 156).
  auto denominator = got[0].find(R"("denominator":")");
  ASSERT_NE(denominator, std::string::npos);
  // The searched text, from its opening quote to the quote before the digits, is 15 characters
  // long, so start is the first digit and end is the closing quote.
  std::size_t start = denominator + 15, end = got[0].find('"', start);
  EXPECT_GE(end - start, 150u);
  EXPECT_LE(end - start, 160u);
  EXPECT_NE(got[0].find(R"("backendCalls":1)"), std::string::npos);
  // The refusal arrives as an ordinary response with a threw outcome, and the process still ends
  // with status 0.
  EXPECT_NE(got[1].find(R"("kind":"threw")"), std::string::npos);
  EXPECT_NE(got[1].find(R"("name":"RangeError","message":"Exact computation is too large: its matrix entries would exceed 8 MiB.")"),
            std::string::npos)
      << got[1];
  EXPECT_EQ(r.status, 0);
}

TEST(CoreOperationsProgram, OracleTracesTheCheckpointsOfASolve) {
  // The request passes two arguments, and the callback is placed at index 2 under the property
  // checkpoint, so the solve receives an options object with a collecting function in it.
  std::string line = R"({"protocol":"zelvora-chain-diff/v1","requestId":"a","operation":"MarkovChainLinearSystem.solveRationalLinearSystem","arguments":[)" +
                     arr({arr({q("2"), q("1")}), arr({q("1"), q("3")})}) + "," + arr({q("3"), q("5")}) +
                     R"(],"callbacks":[{"id":"cp","mode":"collect","target":{"argumentIndex":2,"propertyPath":["checkpoint"]}}]})";
  auto r = run_program("Ostrel", "", line + "\n");
  auto got = lines(r.out);
  ASSERT_EQ(got.size(), 1u);
  const std::string& out = got[0];
  EXPECT_NE(out.find(R"("backendCalls":0)"), std::string::npos);  // checkpoints keep the solve exact
  EXPECT_NE(out.find(R"("traces":[{"id":"cp","events":[{"index":1,)"), std::string::npos) << out;
  // Each search starts just past the previous match, so the phases must occur in this order and
  // the two pivots must be separate events.
  std::size_t phases = 0;
  for (const char* phase : {"start", "pivot", "pivot", "complete"}) {
    std::size_t at = out.find(std::string(R"(["phase",{"$type":"string","value":")") + phase, phases);
    ASSERT_NE(at, std::string::npos) << phase;
    phases = at + 1;
  }
  // The final event has to report the status unique immediately followed by the size figure.
  EXPECT_NE(out.find(R"(["status",{"$type":"string","value":"unique"}],["maxNumeratorBits")"), std::string::npos);
}

TEST(CoreOperationsProgram, ScriptedCancellationEndsANativePower) {
  std::string chain = arr({arr({q("1", "3"), q("2", "3")}), arr({q("1", "2"), q("1", "2")})});
  // The callback target has no property path, so the third argument is itself the progress
  // function. It throws at its third event.
  std::string line = R"({"protocol":"zelvora-chain-diff/v1","requestId":"a","operation":"MarkovChainAnalysis.powerRationalMatrix","arguments":[)" +
                     chain + "," + num("300") +
                     R"(],"callbacks":[{"id":"p","mode":"throw","throwAtEvent":3,"token":"stop","target":{"argumentIndex":2}}]})";
  auto got = lines(run_program("Ostrel", "", line + "\n").out);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].find(R"("backendCalls":0)"), std::string::npos);
  EXPECT_NE(got[0].find(R"("name":"ScriptedCallbackError","message":"Scripted callback cancellation: stop")"), std::string::npos)
      << got[0];
  // The throwing event is still traced, and a fourth must not exist: no progress is reported after
  // the cancellation.
  EXPECT_NE(got[0].find(R"({"index":3,)"), std::string::npos);
  EXPECT_EQ(got[0].find(R"({"index":4,)"), std::string::npos);
}

}  // namespace
}  // namespace core_operations_program_test
