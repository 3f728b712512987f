/*
 * Checks the drawing and measuring pieces of a builder panel against exact numbers: a wrapping
 * cell layout, tick marks for a range, animation timings, two bundled math faces, a label of mixed
 * fonts and a hoverable row face. Geometry is first asked of static functions that need no widget,
 * then for the layout and the ticks confirmed on a real widget, so the two paths must agree. Pixel
 * checks read a grab at twice the logical size, which doubles their coordinates. The font checks
 * need the bundle's font folder and the Nimbus families on the machine.
 */
#include "ChainPanels/ZelvoraBuilderCatalogRowFace.hpp"
#include "ChainPanels/ZelvoraBuilderJumpLayout.hpp"
#include "ChainPanels/ZelvoraBuilderMathFont.hpp"
#include "ChainPanels/ZelvoraBuilderParameterLabel.hpp"
#include "ChainPanels/ZelvoraBuilderTicks.hpp"
#include "ChainPanels/ZelvoraBuilderTiming.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraResourceBundle.hpp"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelvora_builder_presentation_tests {
namespace {

using Tick = ZelvoraBuilderTicks::Tick;

// Cells are 34 square with gaps of 8. In a width of 100 two fit (34 + 8 + 34 = 76) and three do
// not (118), so five cells make rows of 2, 2 and 1. The height is 3 × 34 + 2 × 8 = 118. A full row
// starts at (100 - 76) / 2 = 12, the lone last cell at (100 - 34) / 2 = 33.
TEST(ZelvoraBuilderJumpLayout, CentresEveryRowOfCells) {
  EXPECT_EQ(ZelvoraBuilderJumpLayout::sizeThatFits(100, 5), QSizeF(100, 118));
  const std::vector<QPointF> five = ZelvoraBuilderJumpLayout::placements(QRectF(0, 0, 100, 118), 5);
  EXPECT_EQ(five[0], QPointF(12, 0));
  EXPECT_EQ(five[1], QPointF(54, 0));
  EXPECT_EQ(five[4], QPointF(33, 84));
  // With no width given the four cells stay on one row, and 168 is 4 × (34 + 8). With no cells the
  // given width is kept and the height is 0.
  EXPECT_EQ(ZelvoraBuilderJumpLayout::sizeThatFits(std::nullopt, 4), QSizeF(168, 34));
  EXPECT_EQ(ZelvoraBuilderJumpLayout::sizeThatFits(100, 0), QSizeF(100, 0));
  // Narrower than a cell: one column, each cell overhanging by 2 on each side.
  for (const QPointF& corner : ZelvoraBuilderJumpLayout::placements(QRectF(0, 0, 30, 200), 3)) EXPECT_EQ(corner.x(), -2);

  // The same five cells in a live layout. The labels are made without a parent; adding them to a
  // layout installed on the host makes them its children.
  QWidget host;
  auto* layout = new ZelvoraBuilderJumpLayout(&host);
  std::vector<QLabel*> cells;
  for (int i = 0; i < 5; ++i) {
    cells.push_back(new QLabel(QString::number(i)));
    layout->addWidget(cells.back());
  }
  host.resize(100, 118);
  host.show();
  // Read after show(), which activates the layout; before that the cells have not been placed.
  EXPECT_EQ(cells[4]->geometry(), QRect(33, 84, 34, 34));
  EXPECT_EQ(layout->heightForWidth(100), 118);
}

// In a width of 214 the range runs from x = 7 to x = 207, which leaves 200 for the values: 10 for
// each integer of 0 to 20. The short range 0 to 5 numbers each integer, the longer ones only their
// ends and the tens between.
TEST(ZelvoraBuilderTicks, MarksEveryIntegerAndNumbersTheMajorOnes) {
  const auto majors = [](double lower, double upper) {
    std::vector<std::int64_t> values;
    for (const Tick& tick : ZelvoraBuilderTicks::ticks(lower, upper, 214))
      if (tick.major) values.push_back(tick.value);
    return values;
  };
  EXPECT_EQ(majors(0, 5), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(majors(0, 20), (std::vector<std::int64_t>{0, 10, 20}));
  EXPECT_EQ(ZelvoraBuilderTicks::ticks(0, 20, 214).size(), 21u);
  // The ends are numbered though neither 3 nor 17 is a multiple of ten.
  EXPECT_EQ(majors(3, 17), (std::vector<std::int64_t>{3, 10, 17}));

  const std::vector<Tick> ticks = ZelvoraBuilderTicks::ticks(0, 20, 214);
  EXPECT_EQ(ticks.front().x, 7);
  EXPECT_EQ(ticks.back().x, 207);
  // The end labels are anchored inwards, so they need not be centred on a tick that lies 7 from
  // the edge.
  EXPECT_EQ(ticks.front().anchor, Tick::Anchor::leading);
  EXPECT_EQ(ticks.back().anchor, Tick::Anchor::trailing);
  EXPECT_EQ(ticks[10].anchor, Tick::Anchor::centre);
  // The first tick of 0.5 to 4 is 0, a little left of the range's start.
  const std::vector<Tick> half = ZelvoraBuilderTicks::ticks(0.5, 4, 214);
  EXPECT_EQ(half.front().value, 0);
  EXPECT_LT(half.front().x, 7);
  // A range of no length gives one major tick in the middle of the width, where dividing by its
  // span of 0 would give no position.
  EXPECT_EQ(ZelvoraBuilderTicks::ticks(3, 3, 100), (std::vector<Tick>{{3, 50, true, Tick::Anchor::leading}}));

  ZelvoraBuilderTicks view(0, 5);
  view.resize(214, 24);
  const QImage image = view.grab().toImage();
  // The first tick line at x = 7 (scale 2), below it nothing at x = 7 halfway between ticks.
  EXPECT_GT(image.pixelColor(14, 4).alpha(), 0);
  // Pixel 34 is x = 17, ten to the right of the tick at 7 and well short of the next one at 47.
  EXPECT_EQ(image.pixelColor(14 + 20, 4).alpha(), 0);
}

TEST(ZelvoraBuilderTiming, QuickDelayEndsWithTheStandardAnimation) {
  EXPECT_EQ(ZelvoraBuilderTiming::quickDelay, ZelvoraBuilderTiming::standardDuration - ZelvoraBuilderTiming::quickDuration);
  EXPECT_EQ(ZelvoraBuilderTiming::standard().duration, 0.4);
  EXPECT_EQ(ZelvoraBuilderTiming::quick().duration, 0.22);
  // The same address twice: callers share one animation object and get no copy of their own.
  EXPECT_EQ(&ZelvoraBuilderTiming::quick(), &ZelvoraBuilderTiming::quick());
  // Standard and quick must agree exactly at the midpoint, hence the tolerance of 0; ease has to
  // differ there.
  EXPECT_NEAR(ZelvoraBuilderTiming::standard().curve.valueForProgress(0.5), ZelvoraBuilderTiming::quick().curve.valueForProgress(0.5), 0);
  EXPECT_NE(ZelvoraBuilderTiming::ease().curve.valueForProgress(0.5), ZelvoraBuilderTiming::quick().curve.valueForProgress(0.5));
}

// The name is read from the bytes of the font file, so a file renamed to look like another face is
// still told apart.
TEST(ZelvoraBuilderMathFont, LoadsTheTwoFacesFromTheBundleByPostScriptName) {
  const QDir fonts(ZelvoraResourceBundle::module().filePath("BuilderFonts"));
  for (const QString name : {"KaTeX_Main-Regular", "KaTeX_Math-Italic"}) {
    QFile file(fonts.filePath(name + ".ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(ZelvoraBuilderMathFont::postScriptName(file.readAll()), name);
  }
  // QFontInfo reports the family Qt really resolved, so a silent fallback to another font fails
  // here, which asking the QFont for its family would not show.
  EXPECT_EQ(QFontInfo(ZelvoraBuilderMathFont::mainRegular(24)).family(), "KaTeX_Main");
  EXPECT_EQ(QFontInfo(ZelvoraBuilderMathFont::mathItalic(24)).family(), "KaTeX_Math");
  const QSizeF digit = ZelvoraBuilderMathFont::digitAdvance(15.2);
  EXPECT_NEAR(digit.width(), 0.5 * 15.2, 0.01);  // KaTeX's digits are half an em wide
  EXPECT_EQ(digit.height(), 0);

  // Another face under the expected name, and no file at all, are refused with the reason.
  const auto wrong = ZelvoraBuilderMathFont::load(fonts.filePath("KaTeX_Math-Italic.ttf"), "KaTeX_Main-Regular");
  // A refusal leaves the face empty and puts the reason in failure, naming the face that was found
  // in the file.
  EXPECT_FALSE(wrong.face);
  EXPECT_TRUE(wrong.failure.endsWith("holds the face KaTeX_Math-Italic"));
  const auto missing = ZelvoraBuilderMathFont::load(fonts.filePath("nothing.ttf"), "KaTeX_Main-Regular");
  EXPECT_TRUE(missing.failure.startsWith("no readable file at "));
  EXPECT_EQ(ZelvoraBuilderMathFont::postScriptName("not a font"), std::nullopt);
}

TEST(ZelvoraBuilderParameterLabel, SetsTheVariableInMathItalics) {
  // The variable becomes a run of its own between the brackets, since only it is set in the math
  // face; the brackets belong to the text runs around it.
  ZelvoraBuilderParameterLabel label("Nodes", QString("n"), false, 16);
  ASSERT_EQ(label.runs().size(), 3u);
  EXPECT_EQ(label.runs()[0].text, "Nodes (");
  EXPECT_EQ(label.runs()[1].text, "n");
  EXPECT_EQ(label.runs()[2].text, ")");
  EXPECT_EQ(QFontInfo(label.runs()[1].font).family(), "KaTeX_Math");
  EXPECT_TRUE(QFontInfo(label.runs()[0].font).family().startsWith("Nimbus Sans"));
  // Without a variable there are no brackets and a single run. The third argument switches the
  // text from the sans to the serif family.
  ZelvoraBuilderParameterLabel serif("Steps", std::nullopt, true, 16);
  ASSERT_EQ(serif.runs().size(), 1u);
  EXPECT_TRUE(QFontInfo(serif.runs()[0].font).family().startsWith("Nimbus Roman"));
  EXPECT_GT(label.sizeHint().width(), serif.sizeHint().width() / 2);
}

// The face takes a function that makes its content and hands it its font: the label is built
// without one, yet reports the palette's size 16.
TEST(ZelvoraBuilderCatalogRowFace, OutlinesInTheSecondaryInkWhileHovered) {
  ZelvoraBuilderCatalogRowFace face(false, [] { return new QLabel("Cycle"); });
  face.resize(200, face.sizeHint().height());
  face.show();
  EXPECT_GE(face.height(), 52);
  EXPECT_EQ(face.content()->font().pointSizeF(), ZelvoraPalette::font(16).pointSizeF());
  // The outline's pixel on the left edge, halfway down (scale 2).
  const auto edge = [&] { return face.grab().toImage().pixelColor(0, face.height()); };
  // Sampled before the hover is set, because each call of edge() grabs the face anew in its
  // present state.
  const QColor plain = edge();
  face.setHovered(true);
  const QColor hovered = edge();
  // In the light appearance the hovered outline is darker than the plain one. Its red may be up to
  // 40 levels off the ink's, so the pixel need not be pure ink.
  EXPECT_LT(hovered.lightness(), plain.lightness());
  EXPECT_LT(std::abs(hovered.red() - ZelvoraPalette::secondaryInk().light.red()), 40);
}

// The content's horizontal size policy decides its width: Expanding takes what the padding leaves,
// 240 - 30 = 210, while Preferred keeps the width of its size hint. Either way it sits in the
// middle of the face.
TEST(ZelvoraBuilderCatalogRowFace, ContentThatExpandsSidewaysSpansTheFaceOtherContentKeepsItsWidthCentred) {
  struct Case {
    const char* name;
    QSizePolicy::Policy horizontal;
    bool spans;
  };
  for (const Case& c : {Case{"a plain label", QSizePolicy::Preferred, false}, Case{"an expanding stack", QSizePolicy::Expanding, true}}) {
    SCOPED_TRACE(c.name);
    ZelvoraBuilderCatalogRowFace face(false, [&c] {
      auto* label = new QLabel("Path");
      label->setSizePolicy(c.horizontal, QSizePolicy::Preferred);
      return label;
    });
    face.resize(240, 160);
    face.show();
    // Lets pending layout work finish before the geometry is read.
    QApplication::processEvents();
    const QRect content = face.content()->geometry();
    // Padded by 15 at either side.
    const int width = c.spans ? 240 - 30 : face.content()->sizeHint().width();
    EXPECT_EQ(content.width(), width);
    // QRect::center() rounds to whole pixels, so the middle may be one off from 120 and 80.
    EXPECT_NEAR(content.center().x(), 120, 1);
    EXPECT_NEAR(content.center().y(), 80, 1);
  }
}

}  // namespace
}  // namespace zelvora_builder_presentation_tests
