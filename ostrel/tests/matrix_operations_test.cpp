// The matrix and linear-system operation families, called through the dispatcher.

#include <gtest/gtest.h>

#include "compatibility/graph_compat.hpp"
#include "compatibility/matrix_compat.hpp"
#include "native_product/native_product_flint.hpp"
#include "support.hpp"

namespace matrix_operations_test {
namespace {

using namespace test_support;

// Rational entries from text: M({{"1/2","1/2"},{"0","1"}}).
t M(std::initializer_list<std::initializer_list<const char*>> rows) {
  Canonical_value::Array out;
  for (auto row : rows) {
    Canonical_value::Array r;
    for (const char* x : row) r.items.push_back(Q(x));
    out.items.push_back(r);
  }
  return out;
}
t V(std::initializer_list<const char*> entries) {
  Canonical_value::Array out;
  for (const char* x : entries) out.items.push_back(Q(x));
  return out;
}
// Reduces and checks nothing, so a case can spell 2/4, 1/0 or 2/-4 and leave it to the operation
// to accept or refuse it.
t Pair(const char* n, const char* d) { return Obj({{"numerator", Z(n)}, {"denominator", Z(d)}}); }

// Runs with a runtime that collects every callback call at argument 2, `path`.
std::pair<std::string, std::vector<std::string>> call_collecting(const std::string& op, std::vector<t> args,
                                                                 Callback_runtime::path path) {
  std::vector<std::string> seen;
  // One call makes one line, its values joined without a separator. The callback holds a reference
  // to the local list, so the runtime must not outlive this function.
  auto runtime = Callback_runtime::create_with_callback({}, 2, std::move(path), [&](const std::vector<t>& values) {
    std::string line;
    for (const auto& v : values) line += show(v);
    seen.push_back(line);
    return t(Canonical_value::Null{});
  });
  // Braces evaluate left to right, so the list is copied after the operation has run and includes
  // its calls. Calls made before an error are returned too, next to the error text.
  try {
    return {show(Compat_dispatch::invoke(runtime, op, args)), seen};
  } catch (const Compat_error::Raised& e) {
    return {e.error.name.value_or("?") + ": " + e.error.message, seen};
  }
}

// Registers the FLINT kernel once, before the first test of the suite. The expected powers written
// with an exclamation mark depend on it.
struct Operations : ::testing::Test {
  static void SetUpTestSuite() { Native_product_flint::install(); }
};

const std::string power = "MarkovChainAnalysis.powerRationalMatrix";
const std::string extract = "MarkovChainAnalysis.extractStartingDistribution";
const std::string advance = "MarkovChainAnalysis.advanceRationalDistribution";
const std::string evolve = "MarkovChainMatrix.evolveRationalDistribution";
const std::string solve = "MarkovChainLinearSystem.solveRationalLinearSystem";

TEST_F(Operations, MatrixFamily) {
  // One message covers a ragged row, an entry that is a plain number and a denominator of zero.
  // The pair 2 and 4 is accepted and reduced to 1/2.
  const std::string square = "TypeError: Matrix must be square and contain rational entries.";
  // Raised for 1.5, for 9007199254740992, which is one past the largest safe integer, for an
  // integer made with Z and, in evolve, for a missing exponent. Negative zero passes as 0.
  const std::string exponent = "RangeError: Matrix exponent must be a nonnegative safe integer.";
  // Checked before the length of the distribution: the case whose second row sums to 3/4 also has
  // too short a vector, and the matrix is what gets reported. An empty matrix fails here too,
  // although power accepts one.
  const std::string stochastic =
      "RangeError: Transition matrix entries must be nonnegative and every row must sum exactly to one.";
  const std::string length = "TypeError: Distribution must contain one exact rational probability per matrix row.";
  // With two rows the valid indexes are 0 and 1, so 2, -1 and 0.5 are refused. The chosen row is
  // then checked by itself: 1/2 + 1/3 is 5/6, not a distribution.
  const std::string row = "RangeError: Starting-state index must identify a matrix row.";
  struct Case { std::string op; std::vector<t> args; std::string expected; };
  // Exponents 0 and 1 answer with plain rationals. From 2 on an entry reads
  // numerator/denominator!inverse, where numerator times inverse leaves 1 modulo the denominator:
  // for 7/8!7, 7 * 7 = 49 = 6 * 8 + 1. The callback is checked before the matrix, as the case with
  // 1 for a matrix and "x" for a callback shows. The exponent 9007199254740991 is still a safe
  // integer; there the size of the entries is what stops the power.
  for (const auto& c : std::vector<Case>{
           {power, {M({{"1/2", "1/2"}, {"1/3", "2/3"}}), Num("0")}, "[[1,0],[0,1]]"},
           {power, {M({{"1/2", "1/2"}, {"1/3", "2/3"}}), Num("1")}, "[[1/2,1/2],[1/3,2/3]]"},
           {power, {M({{"1/2", "1/2"}, {"1/3", "2/3"}}), Num("-0")}, "[[1,0],[0,1]]"},
           {power, {M({{"2", "0"}, {"0", "3"}}), Num("2")}, "[[4/1!0,0/1!0],[0/1!0,9/1!0]]"},
           {power, {M({{"1/2", "1/2"}, {"0", "1"}}), Num("3")}, "[[1/8!1,7/8!7],[0/1!0,1/1!1]]"},
           {power, {Arr({}), Num("0")}, "[]"},
           {power, {M({{"1"}}), Num("1.5")}, exponent},
           {power, {M({{"1"}}), Num("9007199254740992")}, exponent},
           {power, {M({{"1"}}), Z("2")}, exponent},
           {power, {Obj({}), Num("2")}, "TypeError: Matrix must be an array."},
           {power, {Arr({Arr({Q("1"), Q("0")}), Arr({Q("1")})}), Num("2")}, square},
           {power, {Arr({Arr({Num("0.5")})}), Num("2")}, square},
           {power, {Arr({Arr({Pair("1", "0")})}), Num("2")}, square},
           {power, {Arr({Arr({Pair("2", "4")})}), Num("1")}, "[[1/2]]"},
           {power, {Num("1"), Num("2"), S("x")}, "TypeError: Matrix-power progress callback must be a function."},
           {power, {M({{"1/3", "2/3"}, {"1/2", "1/2"}}), Num("9007199254740991")},
            "RangeError: Exact computation is too large: its matrix entries would exceed 8 MiB."},
           {extract, {M({{"1/2", "1/2"}, {"1", "0"}}), Num("1")}, "[1,0]"},
           {extract, {M({{"1/2", "1/2"}, {"1", "0"}}), Num("2")}, row},
           {extract, {M({{"1/2", "1/2"}, {"1", "0"}}), Num("-1")}, row},
           {extract, {M({{"1/2", "1/2"}, {"1", "0"}}), Num("0.5")}, row},
           {extract, {M({{"1/2", "1/3"}, {"1", "0"}}), Num("0")},
            "RangeError: Selected matrix row must be an exact probability distribution."},
           {advance, {M({{"0", "1"}, {"1", "0"}}), V({"1", "0"})}, "[0,1]"},
           {advance, {M({{"0", "1"}, {"1", "0"}}), V({"1"})}, length},
           {advance, {M({{"0", "1"}, {"1", "0"}}), V({"1/2", "1/3"})},
            "RangeError: Distribution must be nonnegative and sum exactly to one."},
           {advance, {M({{"1", "0"}, {"1/2", "1/4"}}), V({"1"})}, stochastic},
           {advance, {Arr({}), Arr({})}, stochastic},
           {evolve, {M({{"0", "1"}, {"1", "0"}}), V({"1", "0"}), Num("3")}, "[0,1]"},
           {evolve, {M({{"0", "1"}, {"1", "0"}}), V({"1", "0"}), Num("0")}, "[1,0]"},
           {evolve, {M({{"0", "1"}, {"1", "0"}}), V({"1", "0"})}, exponent},
           {evolve, {M({{"1/2", "1/2"}, {"0", "1"}}), V({"1", "0"}), Num("3")}, "[1/8,7/8]"},
           {"MarkovChainAnalysis.nope", {}, "UnsupportedOperationError: Ostrel implementation stage 9 does not implement the operation MarkovChainAnalysis.nope"},
       }) {
    EXPECT_EQ(call(c.op, c.args), c.expected) << c.op << " " << (c.args.empty() ? "" : show(c.args[0]));
  }
  // Called directly, the family raises its own RangeError for an unknown name; through the
  // dispatcher the same name gives an UnsupportedOperationError.
  Callback_runtime::t runtime;
  try {
    Matrix_compat::invoke(runtime, "MarkovChainAnalysis.nope", {});
    FAIL();
  } catch (const Compat_error::Raised& e) {
    EXPECT_EQ(e.error.message, "Unknown Stage-1 matrix operation: MarkovChainAnalysis.nope");
    EXPECT_EQ(e.error.name, "RangeError");
  }
}

TEST_F(Operations, PowerProgress) {
  // Exponent 0 leaves nothing to multiply, yet a nonempty matrix still reports 0 and then 1; the
  // empty one below reports just the closing 1.
  auto [result, seen] = call_collecting(power, {M({{"1/2", "1/2"}, {"0", "1"}}), Num("0")}, {});
  EXPECT_EQ(result, "[[1,0],[0,1]]");
  EXPECT_EQ(seen, (std::vector<std::string>{"#0", "#1"}));
  std::tie(result, seen) = call_collecting(power, {Arr({}), Num("0")}, {});
  EXPECT_EQ(seen, (std::vector<std::string>{"#1"}));
  // Progress moves in tenths. The tenth step already arrives at 1 and a closing 1 follows, so a
  // listener must accept a repeated value.
  std::tie(result, seen) = call_collecting(power, {M({{"1/2", "1/2"}, {"1/3", "2/3"}}), Num("1")}, {});
  EXPECT_EQ(seen, (std::vector<std::string>{"#0", "#0.1", "#0.2", "#0.3", "#0.4", "#0.5", "#0.6", "#0.7", "#0.8",
                                            "#0.9", "#1", "#1"}));
  // The native path reports through the same callback: 0 first, 1 last.
  std::tie(result, seen) = call_collecting(power, {M({{"1/2", "1/2"}, {"1/3", "2/3"}}), Num("300")}, {});
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), "#0");
  EXPECT_EQ(seen.back(), "#1");
  EXPECT_NE(result.find('!'), std::string::npos);
  // With a callback attached, argument 2 itself is not looked at.
  std::tie(result, seen) = call_collecting(power, {M({{"1"}}), Num("0"), S("x")}, {});
  EXPECT_EQ(result, "[[1]]");
}

TEST_F(Operations, LinearSystemFamily) {
  // Raised for a zero or negative denominator, for a plain number and for two rows of three
  // columns. An empty matrix, or a value that is no array, gets a message of its own.
  const std::string square = "TypeError: Coefficient matrix must be square and contain valid rational entries.";
  const std::string right = "TypeError: Right side must match the matrix size and contain valid rational entries.";
  struct Case { std::vector<t> args; std::string expected; };
  // Null options are refused, while a null checkpoint inside the options counts as none. In the 2
  // by 2 case, 2x + y = 3 and x + 3y = 5 give x = 4/5 and y = 7/5. Two equal rows are inconsistent
  // with right sides 1 and 2, and underdetermined with 1 and 1.
  for (const auto& c : std::vector<Case>{
           {{M({{"1"}}), V({"2"})}, "{status:\"unique\",solution:[2]}"},
           {{M({{"2", "1"}, {"1", "3"}}), V({"3", "5"}), Obj({{"checkpoint", N()}})}, "{status:\"unique\",solution:[4/5,7/5]}"},
           {{M({{"1", "1"}, {"1", "1"}}), V({"1", "2"})}, "{status:\"inconsistent\"}"},
           {{M({{"1", "1"}, {"1", "1"}}), V({"1", "1"})}, "{status:\"underdetermined\"}"},
           {{Arr({Arr({Pair("2", "4")})}), Arr({Pair("1", "1")})}, "{status:\"unique\",solution:[2]}"},
           {{Arr({Arr({Pair("2", "0")})}), V({"1"})}, square},
           {{Arr({Arr({Pair("2", "-4")})}), V({"1"})}, square},
           {{Arr({Arr({Num("1")})}), V({"1"})}, square},
           {{Arr({}), Arr({})}, "TypeError: Coefficient matrix must be a nonempty square array."},
           {{S("x"), Arr({})}, "TypeError: Coefficient matrix must be a nonempty square array."},
           {{Arr({Arr({Q("1"), Q("2"), Q("3")}), Arr({Q("1"), Q("2"), Q("3")})}), V({"1", "1"})}, square},
           {{M({{"1"}}), V({"1", "2"})}, right},
           {{M({{"1"}}), Arr({Z("1")})}, right},
           {{M({{"1"}}), V({"1"}), N()}, "TypeError: Linear-system options must be an object."},
           {{M({{"1"}}), V({"1"}), Obj({{"checkpoint", S("x")}})}, "TypeError: Linear-system checkpoint must be a function."},
       }) {
    EXPECT_EQ(call(solve, c.args), c.expected) << show(c.args[0]);
  }

  // The bit counts belong to the widest numerator and denominator at that moment. At the start 5
  // takes 3 bits and the denominators are 1. Clearing the first column leaves 5/2 and 7/2, so
  // denominators take 2 bits; the second pivot gives 4/5 and 7/5, and the denominator 5 takes 3.
  auto [result, seen] = call_collecting(solve, {M({{"2", "1"}, {"1", "3"}}), V({"3", "5"})}, {"checkpoint"});
  EXPECT_EQ(result, "{status:\"unique\",solution:[4/5,7/5]}");
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "{phase:\"start\",size:#2,completedPivots:#0,pivotColumn:null,maxNumeratorBits:#3,maxDenominatorBits:#1}",
                      "{phase:\"pivot\",size:#2,completedPivots:#1,pivotColumn:#0,maxNumeratorBits:#3,maxDenominatorBits:#2}",
                      "{phase:\"pivot\",size:#2,completedPivots:#2,pivotColumn:#1,maxNumeratorBits:#3,maxDenominatorBits:#3}",
                      "{phase:\"complete\",size:#2,completedPivots:#2,pivotColumn:null,status:\"unique\",maxNumeratorBits:#3,maxDenominatorBits:#3}"}));
}

}  // namespace
}  // namespace matrix_operations_test
