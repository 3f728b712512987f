/*
 * Runs tables of typed and pasted LaTeX through the one policy object that standard() returns, and
 * checks which of them it accepts. The parameter names passed with each call choose the mode: with
 * no list the rules are loose, and with a list only input that fits those names passes, along with
 * some digits, arithmetic and simple commands. The last test checks the brace-depth counts of
 * exponents, the measure in which the typing and pasting cases state their nesting limits.
 */
#include <gtest/gtest.h>

#include "ExactValues/ChainMathInputPolicy.hpp"

namespace chain_math_input_policy_test {
namespace {

using Names = ChainMathInputPolicy::ParameterNames;

// An absent list and an empty one are different modes. With none, typing "x" passes; with empty,
// parameters apply but no name exists, so even the letter "a" is refused.
const Names none = std::nullopt;
const Names pq = std::vector<std::string>{"p", "q"};
const Names empty = std::vector<std::string>{};

TEST(ChainMathInputPolicyTest, Shortcuts) {
  const std::map<std::string, std::string> expected = {
      {"alpha", "\\alpha"}, {"beta", "\\beta"}, {"gamma", "\\gamma"}, {"delta", "\\delta"},
      {"epsilon", "\\varepsilon"}, {"theta", "\\theta"}, {"pi", "\\pi"}, {"rho", "\\rho"},
      {"phi", "\\phi"}, {"sqrt", "\\sqrt"}, {"binom", "\\binom"}};
  EXPECT_EQ(ChainMathInputPolicy::standard().shortcuts, expected);
  // Comparing addresses shows that repeated calls return the same object, not equal copies.
  EXPECT_EQ(&ChainMathInputPolicy::standard(), &ChainMathInputPolicy::standard());
}

TEST(ChainMathInputPolicyTest, Keystrokes) {
  struct Case {
    const char* typed;
    const char* latex;
    // When caret and selectionEnd differ, the text between them is about to be replaced. In "05"
    // with 1 to 2 selected, typing 0 would replace the 5 and give "00", so it is refused.
    std::size_t caret;
    std::size_t selectionEnd;
    Names names;
    bool accepted;
  };
  const Case cases[] = {
      // The blocklist holds in every mode.
      {"=", "", 0, 0, none, false},
      {"_", "", 0, 0, pq, false},
      {"\\", "", 0, 0, none, false},
      {"{", "x", 1, 1, none, false},
      {"\xE2\x89\xA4", "", 0, 0, none, false},  // ≤
      {"\n", "", 0, 0, none, false},
      // Without parameters everything else passes.
      {"x", "", 0, 0, none, true},
      {" ", "", 0, 0, none, true},
      {"@", "", 0, 0, none, true},
      {"==", "", 0, 0, none, true},
      // Over parameters: letters that begin a name, digits and arithmetic.
      {"a", "", 0, 0, empty, false},
      {"p", "", 0, 0, pq, true},
      {"x", "", 0, 0, pq, false},
      {"al", "", 0, 0, Names{{"alpha"}}, true},
      {"alb", "", 0, 0, Names{{"alpha"}}, false},
      {"5", "", 0, 0, pq, true},
      {"(", "", 0, 0, pq, true},
      {"/", "", 0, 0, pq, true},
      {" ", "", 0, 0, pq, false},
      {",", "", 0, 0, pq, false},
      {"12", "", 0, 0, pq, false},
      // A power needs a base inside an exponent; over parameters powers do not nest.
      {"^", "x^{2}", 3, 3, none, false},
      {"^", "x^{2}", 4, 4, none, true},
      {"^", "x^{2}", 4, 4, pq, false},
      {"^", "x^{2}", 5, 5, pq, true},
      {"^", "x^{ 2}", 4, 4, none, false},
      {"^", "x^{ab}", 3, 4, none, true},
      {"^", "x^{y^{2}}", 6, 6, none, false},
      {"^", "x^{y^{2}}", 6, 6, pq, false},
      {"^", "x^{2}", 99, 99, none, true},
      // Offsets are UTF-16 units: the mathematical italic x takes two.
      {"^", "\xF0\x9D\x91\xA5^{2}", 4, 4, none, false},
      {"^", "\xF0\x9D\x91\xA5^{2}", 5, 5, none, true},
      // No second leading zero over parameters.
      {"0", "0", 1, 1, pq, false},
      {"0", "00", 2, 2, pq, false},
      {"0", "0", 0, 0, pq, false},
      {"0", "p+0", 3, 3, pq, false},
      {"0", "0.5", 3, 3, pq, true},
      {"0", "10", 2, 2, pq, true},
      {"0", "p+", 2, 2, pq, true},
      {"0", "05", 1, 2, pq, false},
      {"0", "0", 1, 1, none, true},
  };
  // In the failure message c.names only tells whether a list is present, so the empty list also
  // prints "over parameters".
  for (const Case& c : cases)
    EXPECT_EQ(ChainMathInputPolicy::standard().handleTypedText(c.typed, c.latex, c.caret, c.selectionEnd, c.names), c.accepted)
        << "typed " << c.typed << " into " << c.latex << " at " << c.caret << (c.names ? " over parameters" : "");
}

TEST(ChainMathInputPolicyTest, Pastes) {
  struct Case {
    const char* latex;
    bool withoutParameters;
    bool overPQ;
  };
  // Without parameters two nested exponents pass and three fail. Over p and q, the single level of
  // p^{2} passes. An exponent with no base, as in x^{^{2}}, fails in both modes, with or without a
  // space before it, and so does empty text.
  const Case cases[] = {
      {"\\frac{1}{2}", true, true},
      {"\\alpha", true, false},
      {"\\mu", false, false},
      {"\\times", false, false},
      {"x^{y^{z^{2}}}", false, false},
      {"x^{^{2}}", false, false},
      {"x^{ ^{2}}", false, false},
      {"x^{y^{2}}", true, false},
      {"p^{2}", true, true},
      {"", false, false},
      {"1\\&amp;2", true, false},
      {"a_1", false, false},
      {"\\{p\\}", false, false},
      {"\\$5", true, false},
      {"\\sqrt{2}", true, false},
      {"p+q", true, true},
      {"p+x", true, false},
      {"pq", true, true},
      {"2\\cdot p", true, true},
      {"\\left(p\\right)", true, true},
      {"\\frac{p}{2}-\\frac{q}{3}", true, true},
      {"\\fracx", false, false},
      {"\\frac2p", true, false},
      {"p\\\\q", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChainMathInputPolicy::standard().normalizedPaste(c.latex, none), c.withoutParameters) << c.latex;
    EXPECT_EQ(ChainMathInputPolicy::standard().normalizedPaste(c.latex, pq), c.overPQ) << c.latex << " over p, q";
  }
  // Adjacent letters are not read as one longer name: "pq" passes when p and q are both names, but
  // not when the only name is "pq".
  EXPECT_FALSE(ChainMathInputPolicy::standard().normalizedPaste("pq", Names{{"pq"}}));
  EXPECT_FALSE(ChainMathInputPolicy::standard().normalizedPaste("p", empty));
}

TEST(ChainMathInputPolicyTest, ExponentDepths) {
  // Only a closed brace group after ^ adds a level. So x^2 and the unclosed x^{2 give 0, the
  // braces of \frac add nothing, and the escaped brace in x^{\}} does not close the group.
  const std::pair<const char*, int> deepest[] = {
      {"", 0},         {"x^2", 0},         {"x^{2}", 1},           {"x^ {2}", 1},
      {"x^{y}^{z}", 1}, {"x^{y^{2}}", 2},   {"x^{y^{z^{2}}}", 3},  {"\\frac{x^{2}}{3}", 1},
      {"x^{2", 0},     {"x^{\\}}", 1},     {"x^{\\frac{1}{2}}", 1},
  };
  for (const auto& [latex, depth] : deepest) EXPECT_EQ(ChainMathInputPolicy::maximumExponentDepth(latex), depth) << latex;

  // x^{y^{2}}: the outer group spans offsets 3 to 8, the inner one 6 to 7.
  const std::pair<std::size_t, int> at[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 1}, {9, 0}, {40, 0}};
  // Offset 2 lies before the opening brace and offset 9 after the last closing one, so both give
  // 0, as does 40, which is past the end of the text.
  for (const auto& [offset, depth] : at) EXPECT_EQ(ChainMathInputPolicy::exponentDepth("x^{y^{2}}", offset), depth) << offset;
}

}  // namespace
}  // namespace chain_math_input_policy_test
