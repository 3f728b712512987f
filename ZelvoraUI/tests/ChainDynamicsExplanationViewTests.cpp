// Explanation paragraphs: text runs and inline formulas on one baseline, formulas typeset once.
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "Dynamics/ChainDynamicsContent.hpp"
#include "DynamicsViews/ChainDynamicsExplanationView.hpp"
#include "Kit/ZelvoraPalette.hpp"

namespace chain_dynamics_explanation_view_tests {
namespace {

using zelvora::ReferenceContentNode;

ReferenceContentNode text(std::string value) {
  return ReferenceContentNode("text", std::move(value), std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {});
}
ReferenceContentNode math(std::string latex) {
  return ReferenceContentNode("math", std::nullopt, std::move(latex), std::nullopt, std::nullopt, std::nullopt, {}, {});
}

TEST(ChainDynamicsExplanationView, SetsStyledRunsAndFormulasOnOneBaseline) {
  ChainDynamicsExplanationView empty({}, false, 13.12, 1.5);
  empty.resize(300, 10);
  EXPECT_EQ(empty.heightForWidth(300), 0);
  EXPECT_EQ(empty.plainText(), "");

  const ReferenceContentNode strong = ReferenceContentNode::container("strong", {text("here")});
  ChainDynamicsExplanationView view({text("Start "), strong, text(" now from "), math("i"), math("i"),
                                     ReferenceContentNode::container("paragraph", {text("hidden")})},
                                    false, 13, 1.5);
  view.resize(400, view.heightForWidth(400));
  view.show();
  EXPECT_EQ(view.lineCount(), 1);
  EXPECT_EQ(view.plainText(), "Start here now from ");
  const auto& pieces = view.pieces();
  // Words break after their spaces: "Start ", "here", " ", "now ", "from ", then the formulas.
  ASSERT_EQ(pieces.size(), 7u);
  EXPECT_TRUE(pieces[1].font.bold());
  EXPECT_FALSE(pieces[0].font.bold());
  // Both formulas share one typesetting; each sits with its baseline on the text's.
  EXPECT_EQ(view.images().size(), 1u);
  const auto& formula = pieces[5];
  ASSERT_NE(formula.formula, nullptr);
  EXPECT_DOUBLE_EQ(formula.frame.bottom() - formula.formula->baseline, pieces[0].baselineY);
  EXPECT_DOUBLE_EQ(formula.baselineY, pieces[0].baselineY);

  // The dark appearance typesets its own formula images beside the light ones.
  QPalette dark = view.palette();
  dark.setColor(QPalette::Window, QColor(10, 10, 10));
  dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
  view.setPalette(dark);
  EXPECT_EQ(view.images().size(), 2u);
  view.pieces();
  EXPECT_EQ(view.images().size(), 2u);
}

TEST(ChainDynamicsExplanationView, WrapsCentredLinesWithoutNegativeSpacing) {
  const auto nodes = *zelvora::ChainDynamicsContent::explanationNodes("hitting-time", false);
  ChainDynamicsExplanationView centred(nodes, true, 13.12, 1.5);
  centred.resize(180, centred.heightForWidth(180));
  EXPECT_GT(centred.lineCount(), 2);
  const double pitch = 13.12 * 1.5;
  EXPECT_NEAR(centred.lineSpacing(), pitch - QFontMetricsF(ZelvoraPalette::font(13.12)).lineSpacing(), 1e-9);
  // Every line is centred: its first piece starts as far from the left as its last ends from the right.
  double lastBaseline = -1;
  double lineLeft = 0;
  double lineRight = 0;
  const auto checkLine = [&] { EXPECT_NEAR(lineLeft, 180 - lineRight, 4); };
  for (const auto& piece : centred.pieces()) {
    if (piece.baselineY != lastBaseline) {
      if (lastBaseline >= 0) checkLine();
      lastBaseline = piece.baselineY;
      lineLeft = piece.frame.left();
    }
    std::string trimmed = piece.text;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    lineRight = piece.formula ? piece.frame.right()
                              : piece.frame.left() + QFontMetricsF(piece.font).horizontalAdvance(QString::fromStdString(trimmed));
  }
  checkLine();

  ChainDynamicsExplanationView tight(nodes, false, 13.12, 0.5);
  EXPECT_EQ(tight.lineSpacing(), 0);
}

}  // namespace
}  // namespace chain_dynamics_explanation_view_tests
