// The authored card texts: every plain text agrees with its nodes, and the lookups rewrite for a
// starting distribution only where they should.
#include <gtest/gtest.h>

#include "ChainDynamicsContent.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora::chain_dynamics_content_tests {
namespace {

namespace Content = ChainDynamicsContent;
using Nodes = std::vector<ReferenceContentNode>;

// The keys the document must hold. Their number is compared with the document's size and each is
// looked up, so a missing or an additional card fails the first test.
constexpr std::array<std::string_view, 11> cardKeys{"kemeny",      "splitting",   "hitting-time", "n-step",
                                                    "return-time", "escape-time", "mixing",       "cover-time",
                                                    "spectral-gap", "conductance", "coalescence-time"};

ReferenceContentNode text(std::string value) {
  return ReferenceContentNode("text", std::move(value), std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {});
}
// A math node carries only LaTeX and leaves its text empty, the reverse of a text node; the
// expected lists below rely on that for equality.
ReferenceContentNode math(std::string latex) {
  return ReferenceContentNode("math", std::nullopt, std::move(latex), std::nullopt, std::nullopt, std::nullopt, {}, {});
}

// The plain text of document nodes: every text, math nodes by their plain reading.
std::string joined(const EngineJSON& nodes) {
  std::string plain;
  // In the raw document a math node also has a "text" member, its plain reading. A node whose text
  // is not a string adds nothing.
  for (const EngineJSON& node : *nodes.arrayPayload()) plain += node.member("text")->stringValue().value_or("");
  return plain;
}

TEST(ChainDynamicsContent, TheDocumentHoldsElevenCardsWhosePlainTextsAreTheirNodesJoined) {
  const EngineJSON document = EngineJSON::decode(Content::document);
  ASSERT_EQ(document.objectPayload()->size(), cardKeys.size());
  for (std::string_view key : cardKeys) {
    SCOPED_TRACE(key);
    const EngineJSON* card = document.member(key);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(*card->member("explanation")->stringPayload(), joined(*card->member("inlines")));
    EXPECT_EQ(*card->member("subtitle")->stringPayload(), joined(*card->member("subtitleInlines")));
    // The lookup must return the same text as the document, so both ways of reading a card agree.
    EXPECT_EQ(Content::explanation(key), card->member("explanation")->stringValue());
    const auto nodes = Content::explanationNodes(key, true);
    ASSERT_TRUE(nodes.has_value());
    for (const ReferenceContentNode& node : *nodes) {
      EXPECT_TRUE(node.kind == "text" || node.kind == "math");
      if (node.kind == "math") {
        // The plain reading found in the document is not carried over into the finished node,
        // which keeps math distinguishable from text.
        EXPECT_EQ(node.text, std::nullopt);
      }
    }
  }
  EXPECT_EQ(Content::subtitle("conductance"), std::optional<std::string>("Where is the chain’s narrowest bottleneck?"));
  EXPECT_EQ(*Content::subtitleNodes("hitting-time"),
            (Nodes{text("How long will it take to reach "), math("A"), text("?")}));
}

// An unknown key yields an empty optional, list or string, depending on the lookup, and does not
// throw.
TEST(ChainDynamicsContent, MissingCardsGiveEmptyAnswers) {
  EXPECT_EQ(Content::subtitleNodes("entropy-rate"), std::nullopt);
  EXPECT_TRUE(Content::definitions("entropy-rate").empty());
  // "entropy-rate" is not among the eleven cards, yet it has a symbol: symbols do not depend on a
  // card being in the document.
  EXPECT_EQ(Content::symbol("entropy-rate", false), "H(X_{n+1}\\mid X_n)");
  EXPECT_EQ(Content::symbol("", false), "");
  EXPECT_EQ(Content::explanation("nothing"), std::nullopt);
  // A card may have definitions and still no method formula, as "kemeny" shows here and on the
  // next line.
  EXPECT_EQ(Content::methodFormula("kemeny"), std::nullopt);
  EXPECT_EQ(Content::definitions("kemeny"), std::vector<std::string>{"K = \\displaystyle\\sum_{j \\ne i} \\pi_j H_{ij}"});
}

TEST(ChainDynamicsContent, AStartingDistributionRewritesOnlyTheCardsThatStartFromAState) {
  const Nodes hitting{text("The expected hitting time is the average number of steps needed to reach any state in "),
                      math("A"), text(" when starting from "), math("\\mu_0"), text(".")};
  // With the flag set the text starts from the distribution \mu_0; without it, the node at index 3
  // (after text, A, text) is the single state i.
  EXPECT_EQ(*Content::explanationNodes("hitting-time", true), hitting);
  EXPECT_EQ((*Content::explanationNodes("hitting-time", false))[3], math("i"));
  const auto kemeny = Content::explanationNodes("kemeny", true);
  // Text nodes have no LaTeX and pass trivially, so the loop really tests the math nodes: this
  // card must not mention a starting distribution.
  for (const ReferenceContentNode& node : *kemeny)
    EXPECT_NE(node.latex, std::optional<std::string>("\\mu_0"));

  EXPECT_EQ(Content::symbol("escape-time", true), "\\mathbb{E}_{\\mu_0}[\\tau_{S^c}]");
  EXPECT_EQ(Content::symbol("hitting-time", true), "\\mathbb{E}_{\\mu_0}[\\tau_A]");
  // The splitting symbol keeps its index i even with the flag set, unlike the escape and hitting
  // times, which change to \mu_0.
  EXPECT_EQ(Content::symbol("splitting", true), "h_i = \\mathbb{P}_i(\\tau_A<\\tau_B)");
  EXPECT_EQ(Content::symbol("escape-time", false), "\\mathbb{E}_i[\\tau_{S^c}]");
}

TEST(ChainDynamicsContent, TheSplittingMethodIsSevenBlocksWithAnUnderlinedStep) {
  const Nodes method = Content::methodExplanationNodes("splitting");
  // Stops the test on a wrong count, since the loop below indexes `kinds` by the position in
  // `method`.
  ASSERT_EQ(method.size(), 7u);
  const std::vector<std::string> kinds{"paragraph", "listItem", "listItem", "listItem", "paragraph", "paragraph", "paragraph"};
  for (std::size_t at = 0; at < method.size(); ++at) EXPECT_EQ(method[at].kind, kinds[at]);
  // The second list item's last child but one is the underlined step, which has child nodes of its
  // own instead of a text.
  const ReferenceContentNode& underline = method[2].children[method[2].children.size() - 2];
  EXPECT_EQ(underline.kind, "underline");
  EXPECT_EQ(underline.children, (Nodes{text("from "), math("y")}));
  EXPECT_EQ(method[0].children[1], math("x \\notin A \\cup B"));
  EXPECT_EQ(Content::methodFormula("splitting"),
            std::optional<std::string>("h_x = \\displaystyle\\sum_y P_{xy}h_y, \\quad x \\notin A \\cup B"));
  // A card without a method explanation gives an empty list.
  EXPECT_TRUE(Content::methodExplanationNodes("kemeny").empty());
}

} // namespace
} // namespace zelvora::chain_dynamics_content_tests
