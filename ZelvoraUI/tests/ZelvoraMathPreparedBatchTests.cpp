/*
 * Covers formulas that are parsed, typeset and measured before a view needs them. A Request is the
 * key; a prepared formula made from it holds the math list, the size, the baseline or an error,
 * and one typeset label to give away. A batch maps keys to such formulas and is built in one go,
 * on a pool thread, or incrementally between turns of the caller. Several tests prepare the same
 * text by two routes and demand equal measurements and identical pixels.
 */
#include <gtest/gtest.h>

#include <stop_token>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include "Builder/MTMathListBuilder.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Concurrency/PoolWork.hpp"
#include "Math/NativeMathError.hpp"
#include "Math/ZelvoraMathDisplayMetrics.hpp"
#include "Math/ZelvoraMathPreparedBatch.hpp"
#include "Math/ZelvoraMathRenderedLabel.hpp"
#include "Math/ZelvoraMathTypography.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTMathTable.hpp"
#include "support/DifferingPixels.hpp"
#include "support/EventLoop.hpp"
#include "support/WaitFor.hpp"

namespace zelvora_math_prepared_batch_tests {
namespace {

using ZelvoraMathDisplayMetrics::Request;

// The defaults give a point size of 16 * 1.21 = 19.36, which the height tests rely on. Without a
// presentation the pointer stays null.
Request key(std::string latex, double fontSize = 16, std::optional<zelvora::NativeMathPresentation> presentation = {}) {
  return Request(std::move(latex), fontSize, 1.21, true, "light", ZelvoraMathForeground::primary, false,
                 presentation ? std::make_shared<const zelvora::NativeMathPresentation>(std::move(*presentation)) : nullptr);
}

TEST(ZelvoraMathPreparedBatchTest, KeysCompareEveryField) {
  const Request base = key("x");
  EXPECT_EQ(base.fontIdentity, ZelvoraMathTypography::fontIdentity);
  EXPECT_EQ(base, key("x"));
  // Keys that compare equal must hash alike, or a hashed lookup would miss an entry that is there.
  EXPECT_EQ(std::hash<Request>{}(base), std::hash<Request>{}(key("x")));
  // 0 and -0 are one size.
  EXPECT_EQ(key("x", 0.0), key("x", -0.0));
  // The two zeros have different bit patterns, so a hash of the raw bits would separate keys that
  // are equal.
  EXPECT_EQ(std::hash<Request>{}(key("x", 0.0)), std::hash<Request>{}(key("x", -0.0)));
  // Each entry differs from the base in a single field, so one left out of the comparison shows up
  // as an unexpected match. In the last entry the mere presence of a presentation makes the
  // difference.
  const Request others[] = {
      key("y"),
      key("x", 17),
      Request("x", 16, 1.21, false, "light", ZelvoraMathForeground::primary, false),
      Request("x", 16, 1.21, true, "dark", ZelvoraMathForeground::primary, false),
      Request("x", 16, 1.21, true, "light", ZelvoraMathForeground::muted, false),
      Request("x", 16, 1.21, true, "light", ZelvoraMathForeground::primary, true),
      key("x", 16, zelvora::NativeMathPresentation{.latex = "x"}),
  };
  for (const auto& other : others) EXPECT_FALSE(other == base);
}

TEST(ZelvoraMathPreparedBatchTest, APreparedFormulaIsAtLeastOneAndAFifthOfItsSizeTall) {
  const double pointSize = 16 * 1.21;
  struct Case {
    std::string latex;
    bool tall;
  };
  // The minimum is 1.2 * 19.36 = 23.232 points. A lone minus is lower than that and gets raised;
  // the nested fractions are higher and keep their natural height.
  const Case cases[] = {{"-", false}, {"\\frac{\\frac{1}{2}}{\\frac{3}{4}}", true}};
  for (const auto& c : cases) {
    ZelvoraMathPreparedFormula formula(key(c.latex));
    EXPECT_FALSE(formula.error());
    ASSERT_NE(formula.mathList(), nullptr);
    auto label = formula.makeLabel();
    ASSERT_NE(label->displayList(), nullptr);
    // The qualified call skips overrides and asks the base label for the size of the bare typeset
    // content.
    const QSizeF natural = label->MTMathUILabel::intrinsicContentSize();
    // Only the height has a minimum; the width stays natural.
    EXPECT_EQ(formula.size().width(), natural.width());
    EXPECT_EQ(formula.size().height(), c.tall ? natural.height() : 1.2 * pointSize) << c.latex;
    // For the minus this is a strict comparison, which proves that the height was really raised.
    EXPECT_GT(formula.size().height(), natural.height() - (c.tall ? 0.01 : 0));
    // The baseline is measured from the formula's own height.
    EXPECT_DOUBLE_EQ(formula.baselineFromTop(), formula.size().height() - label->displayList()->position().y());
    EXPECT_EQ(label->preparedRequest(), formula.request());
    EXPECT_EQ(label->fontSize(), pointSize);
  }
}

TEST(ZelvoraMathPreparedBatchTest, TheTypesetLabelGoesToOneCallerOnly) {
  ZelvoraMathPreparedFormula good(key("x^2"));
  // The first call hands over the label that was typeset during preparation. Later calls get a
  // blank one, without a list or a request, that still has to be configured.
  auto first = good.makeLabel();
  auto second = good.makeLabel();
  EXPECT_EQ(first->mathList(), good.mathList());
  EXPECT_TRUE(first->preparedRequest().has_value());
  EXPECT_EQ(second->mathList(), nullptr);
  EXPECT_FALSE(second->preparedRequest().has_value());

  // A formula that fails to parse still has a usable height and a label, so a caller can lay it
  // out without treating it separately. Its label is also given out once.
  ZelvoraMathPreparedFormula bad(key("\\frac{1"));
  ASSERT_TRUE(bad.error().has_value());
  EXPECT_FALSE(bad.error()->empty());
  EXPECT_EQ(bad.mathList(), nullptr);
  EXPECT_GE(bad.size().height(), 1.2 * 16 * 1.21);
  EXPECT_TRUE(bad.hasPreparedLabel());
  EXPECT_EQ(bad.makeLabel()->mathList(), nullptr);
  EXPECT_FALSE(bad.hasPreparedLabel());
}

TEST(ZelvoraMathPreparedBatchTest, TheLabelReportsTheTextItWasTypesetFromInEveryScript) {
  // Two-, three- and four-byte characters, and a byte that is no UTF-8 (read as U+FFFD).
  const std::string texts[] = {"x^2", "\\text{caf\xc3\xa9}", "\\text{\xe6\xbc\xa2}+1", "\\text{\xf0\x9d\x94\xb8}", "\\text{a\xff b}"};
  for (const std::string& latex : texts) {
    ZelvoraMathPreparedFormula formula(key(latex));
    ASSERT_FALSE(formula.error().has_value()) << latex;
    const auto label = formula.makeLabel();
    ASSERT_TRUE(label->latex().has_value()) << latex;
    // Qt's own UTF-8 conversion is the reference; it too reads malformed bytes as U+FFFD.
    EXPECT_EQ(*label->latex(), QString::fromStdString(latex).toStdU16String()) << latex;
  }
  // A character cut off at the text's very end is read as U+FFFD too, not dropped: outside a text
  // it does not parse, as a byte that is no UTF-8 does not.
  for (const std::string latex : {"x+\xff", "x+\xe6\xbc", "x+\xf0\x9d\x94"})
    EXPECT_TRUE(ZelvoraMathPreparedFormula(key(latex)).error().has_value()) << latex;
  // A stretched matrix reports the text of its edited list.
  ZelvoraMathPreparedFormula stretched(
      key("\\begin{matrix}\\text{\xc3\xa9}\\\\2\\end{matrix}", 16, zelvora::NativeMathPresentation{.latex = "", .rowStretch = 2}));
  const auto label = stretched.makeLabel();
  ASSERT_TRUE(label->latex().has_value());
  // The row stretch edits the list after parsing, so the text to compare with is written back from
  // that list and not taken from the request.
  EXPECT_EQ(*label->latex(), MTMathListBuilder::mathListToString(stretched.mathList()));
}

TEST(ZelvoraMathPreparedBatchTest, RowStretchSpacesTheOuterTablesOnly) {
  // Pairs two matrices in one formula: one directly between the outer delimiters, the other inside
  // a fraction's numerator.
  const auto stretched = [](double stretch) {
    return ZelvoraMathPreparedFormula(
        key("\\left(\\begin{matrix}1\\\\2\\end{matrix}\\right)+\\frac{\\begin{matrix}1\\\\2\\end{matrix}}{3}", 16,
            zelvora::NativeMathPresentation{.latex = "", .rowStretch = stretch}));
  };
  const auto normal = stretched(1), wide = stretched(2);
  // Looping over pointers lets the address tell which of the two formulas is being checked.
  for (const auto* formula : {&normal, &wide}) {
    const auto& atoms = formula->mathList()->atoms();
    const auto& inner = dynamic_cast<const MTInner&>(*atoms.front());
    const auto& table = dynamic_cast<const MTMathTable&>(*inner.innerList->atoms().front());
    // A stretch of 1 adds nothing between the rows, and a stretch of 2 adds 4. The delimiters do
    // not hide the table from the stretch.
    EXPECT_DOUBLE_EQ(table.interRowAdditionalSpacing, formula == &normal ? 0 : 4);
    const auto& fraction = dynamic_cast<const MTFraction&>(*atoms.back());
    // The table in the numerator keeps 0 for both stretches.
    EXPECT_EQ(dynamic_cast<const MTMathTable&>(*fraction.numerator->atoms().front()).interRowAdditionalSpacing, 0);
  }
  EXPECT_GT(wide.size().height(), normal.size().height());
}

QImage drawn(ZelvoraMathRenderedLabel& label) {
  QImage image(label.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // Leaving out the window background flag keeps the image transparent wherever the label draws
  // nothing, so differences come from the formula alone.
  label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

using Cells = std::vector<std::vector<zelvora::NativeMathValue>>;

// The text of a matrix as the presentation writes it from its cells.
std::string matrixText(const Cells& cells) {
  using Presentation = zelvora::NativeMathPresentation;
  // Built from the presentation's own constants, so the text keeps matching if a separator
  // changes. Separators go between cells and between rows, not after the last, which lets rows
  // differ in length.
  std::string text(Presentation::matrixPrefix);
  for (std::size_t r = 0; r < cells.size(); ++r) {
    if (r > 0) text += Presentation::matrixRowSeparator;
    for (std::size_t c = 0; c < cells[r].size(); ++c) {
      if (c > 0) text += Presentation::matrixColumnSeparator;
      text += cells[r][c].latex;
    }
  }
  return text + std::string(Presentation::matrixSuffix);
}

Cells cellsOf(std::vector<std::vector<std::string>> rows) {
  Cells cells;
  for (auto& row : rows) {
    auto& made = cells.emplace_back();
    for (auto& latex : row) made.push_back({std::move(latex), "P_{ij} = ", latex + " exact", std::nullopt});
  }
  return cells;
}

// Supplying the cells along with the text must change nothing that can be seen. Whatever reading
// the whole text gives, including an error, the formula with cells has to give as well.
TEST(ZelvoraMathPreparedBatchTest, AMatrixWithItsCellsIsTypesetAsItsTextReads) {
  // A depth of 2 gives {{x}}. The two depths used below are neighbours, so a limit counted from
  // the cell instead of the whole formula would show between them.
  const auto nested = [](int depth) { return std::string(std::size_t(depth), '{') + "x" + std::string(std::size_t(depth), '}'); };
  // The large case has 48 * 48 = 2304 cells in three repeating kinds: row 0 starts with 0, then
  // \frac{2}{97}, then a text. Cells put back in the wrong order would therefore change the
  // result.
  std::vector<std::vector<std::string>> large(48);
  for (std::size_t r = 0; r < large.size(); ++r)
    for (std::size_t c = 0; c < 48; ++c)
      large[r].push_back((r + c) % 3 == 0 ? "0" : (r + c) % 3 == 1 ? "\\frac{" + std::to_string(c + 1) + "}{" + std::to_string(r + 97) + "}" : "\\text{\xe2\x80\x93}");
  struct Case {
    std::string name;
    Cells cells;
    std::optional<std::string> latex;  // the cells' own text when absent
  };
  const Case cases[] = {
      {"plain", cellsOf({{"\\frac{1}{4}", "\\frac{3}{4}"}, {"0", "\\text{caf\xc3\xa9} 1"}})},
      {"scripts and operators", cellsOf({{"x^{2}_{n}", "\\sqrt{2}-\\frac{1}{3}", "1\\approx 0.33"}, {"a\\over b", "\\mathrm{d}x", "\\left(1\\right)"}})},
      {"rows of differing lengths", cellsOf({{"1", "2", "3"}, {"4"}, {"", "5"}})},
      {"large, read on several threads", cellsOf(large)},
      // Cells that end a cell or a row, or close the bracket, where they stand.
      {"a cell holding a column", cellsOf({{"1 & 2", "3"}})},
      {"a cell holding a row", cellsOf({{"1 \\\\ 2", "3"}})},
      {"a cell closing the matrix", cellsOf({{"1\\end{matrix}\\right] + \\left[\\begin{matrix}2", "3"}})},
      {"a cell that does not read", cellsOf({{"\\frac{1", "3"}})},
      {"a cell nested as deep as the whole may be", cellsOf({{nested(147), "1"}})},
      {"a cell nested deeper than the whole may be", cellsOf({{nested(148), "1"}})},
      {"a text that is not its cells'", cellsOf({{"1", "2"}}), "\\left(\\begin{matrix}1 & 2\\end{matrix}\\right)"},
      {"a text with cells apart from it", cellsOf({{"1", "2"}}), "\\left[\\;\\begin{matrix}1 & 3\\end{matrix}\\;\\right]"},
  };
  for (const Case& c : cases) {
    // Run with and without a stretch, since the stretch edits the list after it has been read.
    for (const std::optional<double> stretch : {std::optional<double>(1.16), std::optional<double>()}) {
      SCOPED_TRACE(c.name + (stretch ? ", stretched" : ""));
      // Where a case has its own text, that text disagrees with the cells. The reference knows
      // nothing of the cells, so the text has to win.
      const std::string latex = c.latex.value_or(matrixText(c.cells));
      ZelvoraMathPreparedFormula withCells(key(latex, 16, zelvora::NativeMathPresentation{.latex = latex, .rowStretch = stretch, .cells = c.cells}));
      // The reference reads the whole text.
      ZelvoraMathPreparedFormula whole(key(latex, 16, zelvora::NativeMathPresentation{.latex = latex, .rowStretch = stretch}));
      EXPECT_EQ(withCells.error(), whole.error());
      EXPECT_EQ(MTMathListBuilder::mathListToString(withCells.mathList()), MTMathListBuilder::mathListToString(whole.mathList()));
      EXPECT_EQ(withCells.size(), whole.size());
      EXPECT_EQ(withCells.baselineFromTop(), whole.baselineFromTop());
      auto label = withCells.makeLabel(), reference = whole.makeLabel();
      // Both labels are laid out before their texts are compared and their pixels drawn.
      label->layout();
      reference->layout();
      EXPECT_EQ(label->latex(), reference->latex());
      const QImage made = drawn(*label), expected = drawn(*reference);
      EXPECT_EQ(differingPixels(made, expected), 0);
    }
  }
}

TEST(ZelvoraMathPreparedBatchTest, AFormulaTypesetOnAnotherThreadDrawsWhatALabelTypesettingItItselfDraws) {
  const std::shared_ptr<const zelvora::NativeMathPresentation> stretched =
      std::make_shared<const zelvora::NativeMathPresentation>(zelvora::NativeMathPresentation{.latex = "", .rowStretch = 1.4});
  // The requests vary size, scale, mode, colour scheme, ink and row stretch, so that a setting
  // lost between the threads would change the drawing.
  const Request cases[] = {
      key("\\frac{1}{3}+x^{2}-\\sqrt{y}\\text{ ab}"),
      Request("x_{n}\\approx 0.25", 20.24, 1.65, false, "light", ZelvoraMathForeground::primary, false),
      Request("\\left(\\begin{matrix}\\frac{1}{2}&0\\\\1&\\frac{2}{3}\\end{matrix}\\right)", 20.24, 1, true, "dark",
              ZelvoraMathForeground::secondary, true, stretched),
  };
  for (const Request& request : cases) {
    SCOPED_TRACE(request.latex);
    // The worker gets its own copy of the request, and the label it typesets is configured and
    // drawn on the test's thread.
    auto future = zelvora::runOnPool(*QThreadPool::globalInstance(), [request] { return ZelvoraMathPreparedBatch::build({request}); });
    ASSERT_TRUE(zelvora::testing::spinUntil([&] { return future.isFinished(); }));
    const auto ahead = future.result()->entry(request);
    ASSERT_NE(ahead, nullptr);
    auto label = ahead->makeLabel();
    label->configure(ahead, {}, {});

    // The reference typesets itself, from the same list, as a label does for a second view.
    const auto other = std::make_shared<ZelvoraMathPreparedFormula>(request);
    // Takes the prepared label and drops it. With none left to adopt, configuring the label below
    // has to typeset the list itself, which makes it an independent reference.
    other->takePreparedLabel();
    ZelvoraMathRenderedLabel itself;
    // The frame has to match the prepared size, because drawn sizes its image from the label.
    itself.setPresentationFrame(other->size());
    itself.configure(other, {}, {});
    itself.layout();
    label->layout();

    EXPECT_EQ(ahead->size(), other->size());
    EXPECT_EQ(ahead->baselineFromTop(), other->baselineFromTop());
    ASSERT_NE(itself.displayList(), nullptr);
    // The baseline stored by the worker is checked against the display typeset here, not against
    // its own.
    EXPECT_DOUBLE_EQ(ahead->baselineFromTop(), ahead->size().height() - itself.displayList()->position().y());
    EXPECT_EQ(label->latex(), itself.latex());
    EXPECT_EQ(label->textColor(), itself.textColor());
    EXPECT_EQ(label->fontSize(), itself.fontSize());
    EXPECT_EQ(label->interactionRegionCount(), itself.interactionRegionCount());
    const QImage made = drawn(*label), reference = drawn(itself);
    ASSERT_EQ(made.size(), reference.size());
    EXPECT_EQ(differingPixels(made, reference), 0);
    // Two blank images would also show no difference, so the reference must contain more than 20
    // pixels that are over half opaque.
    int inked = 0;
    for (int y = 0; y < reference.height(); ++y)
      for (int x = 0; x < reference.width(); ++x) inked += qAlpha(reference.pixel(x, y)) > 128;
    EXPECT_GT(inked, 20);
  }
}

TEST(ZelvoraMathPreparedBatchTest, BuildPreparesEachKeyOnceAndStopsAtAFailure) {
  EXPECT_TRUE(ZelvoraMathPreparedBatch::build({})->entries().empty());

  std::vector<std::string> prepared;
  const auto record = [&](const Request& request, double seconds) {
    EXPECT_GE(seconds, 0);
    prepared.push_back(request.latex);
  };
  const auto batch = ZelvoraMathPreparedBatch::build({key("a"), key("b"), key("a")}, record);
  // The second "a" is not prepared again, and the callback runs in the order in which the keys
  // first appear.
  EXPECT_EQ(prepared, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(batch->entries().size(), 2u);
  EXPECT_NE(batch->entry(key("a")), nullptr);
  EXPECT_EQ(batch->entry(key("c")), nullptr);
  // Closing a batch empties it, even for callers that still hold it.
  batch->close();
  EXPECT_TRUE(batch->entries().empty());

  prepared.clear();
  try {
    // The broken third formula ends the build: it is not recorded, and d is not reached.
    ZelvoraMathPreparedBatch::build({key("a"), key("b"), key("\\sqrt{"), key("d")}, record);
    ADD_FAILURE() << "no error";
  } catch (const NativeMathError& error) {
    EXPECT_STREQ(NativeMathError::domain, "NativeMath");
    EXPECT_EQ(error.code(), 1);
    // The exception carries the same message that a single prepared formula reports as its error.
    EXPECT_EQ(error.localizedDescription(), ZelvoraMathPreparedFormula(key("\\sqrt{")).error());
  }
  EXPECT_EQ(prepared, (std::vector<std::string>{"a", "b"}));

  std::stop_source stop;
  // Stopped before the build begins, so even the first formula must not produce a batch; the
  // caller gets an exception and not a partial result.
  stop.request_stop();
  EXPECT_THROW(ZelvoraMathPreparedBatch::build({key("a")}, {}, stop.get_token()), zelvora::CancellationError);
}

TEST(ZelvoraMathPreparedBatchTest, IncrementalPreparationYieldsBeforeItsFirstFormula) {
  int turns = 0;
  const auto onBatch = [&] { ++turns; };
  const auto empty = zelvora::testing::waitFor(ZelvoraMathDisplayMetrics::prepareIncrementally({}, onBatch));
  EXPECT_TRUE(empty->entries().empty());
  // With nothing to prepare there is no reason to yield, so the callback does not run.
  EXPECT_EQ(turns, 0);

  int prepared = 0;
  const auto batch = zelvora::testing::waitFor(ZelvoraMathDisplayMetrics::prepareIncrementally(
      {key("a"), key("a"), key("b")}, onBatch, [&](const Request&, double) { ++prepared; }));
  EXPECT_EQ(batch->entries().size(), 2u);
  EXPECT_EQ(prepared, 2);
  // One turn comes before the first formula. A second may follow before the other, so the count is
  // given as a range.
  EXPECT_GE(turns, 1);
  EXPECT_LE(turns, 2);

  std::stop_source stop;
  turns = 0;
  // The stop is requested from the turn callback, so the token has to be looked at again after
  // yielding and not only on entry.
  EXPECT_THROW(zelvora::testing::waitFor(ZelvoraMathDisplayMetrics::prepareIncrementally(
                   {key("a"), key("b")}, [&] { stop.request_stop(); }, {}, stop.get_token())),
               zelvora::CancellationError);
  // A parse failure reaches the waiting caller as the same exception type that the direct build
  // throws.
  EXPECT_THROW(zelvora::testing::waitFor(ZelvoraMathDisplayMetrics::prepareIncrementally({key("\\sqrt{")})), NativeMathError);
  EXPECT_EQ(zelvora::testing::waitFor(ZelvoraMathDisplayMetrics::prepare({key("a")}))->entries().size(), 1u);
}

}  // namespace
}  // namespace zelvora_math_prepared_batch_tests
