/*
 * Tests the label that parses LaTeX, typesets it and paints the formula. Setting content only
 * marks the layout as needed; a layout pass, asked for directly, run from the event loop or
 * brought on by rendering, then fills displayList() and places it. Geometry cases use BoxLabel,
 * whose tree has a known size, while drawing cases render into images and compare pixels. Further
 * cases cover retained layouts, which are reused until an input to typesetting changes, and the
 * handing over of such a layout to another label.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "Fonts/MTFontManager.hpp"
#include "Support/MTException.hpp"
#include "Widgets/MTLabel.hpp"
#include "Widgets/MTMathUILabel.hpp"
#include "Widgets/MTViewBackground.hpp"

namespace mt_math_ui_label_test {
namespace {

// A label whose formula is a box of fixed size, so placement and rounding can be checked exactly.
class BoxLabel : public MTMathUILabel {
 public:
  BoxLabel(double inkWidth, double ascent, double descent) {
    auto box = std::make_shared<MTDisplay>();
    box->setWidth(inkWidth);
    box->setAscent(ascent);
    box->setDescent(descent);
    tree_ = std::make_shared<MTMathListDisplay>(std::vector<MTDisplayPtr>{box}, MTRange{0, 1});
    // The formula itself is not used; it only makes mathList() non-null, without which
    // typesetDisplayList() below returns no tree.
    setLatex(u"x");
  }
  MTMathListDisplayPtr typesetDisplayList() const override { return mathList() ? tree_ : nullptr; }

 private:
  MTMathListDisplayPtr tree_;
};

std::string raisedMessage(const std::function<void()>& call) {
  try {
    call();
  } catch (const MTException& e) {
    return e.message();
  }
  // A call that raises nothing gives a text that matches no expected message, so the comparison
  // fails. Exceptions of other types pass through.
  return "no exception";
}

QImage rendered(MTMathUILabel& label) {
  QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // With DrawChildren alone the window background is left out, so pixels the label does not paint
  // stay transparent.
  label.render(&image, {}, {}, QWidget::DrawChildren);
  return image;
}

int pixelsNear(const QImage& image, QColor color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // Nearly opaque pixels within 60 of each channel count. This leaves out most of the blended
      // edge pixels, whose alpha is low, and allows for small differences in colour.
      if (pixel.alpha() > 200 && std::abs(pixel.red() - color.red()) < 60 && std::abs(pixel.green() - color.green()) < 60 &&
          std::abs(pixel.blue() - color.blue()) < 60) {
        ++count;
      }
    }
  }
  return count;
}

TEST(MTMathUILabelTest, ANewLabelIsEmptyWithTheDefaults) {
  MTMathUILabel label;
  EXPECT_EQ(label.font(), MTFontManager::fontManager().defaultFont());
  EXPECT_EQ(label.font()->fontSize(), 20);
  EXPECT_EQ(label.fontSize(), 20);
  EXPECT_EQ(label.labelMode(), 0u);
  EXPECT_EQ(label.currentStyle(), kMTLineStyleDisplay);
  EXPECT_EQ(label.textAlignment(), 0u);
  EXPECT_EQ(label.contentInsets(), MTMathUILabel::EdgeInsets{});
  EXPECT_TRUE(label.displayErrorInline());
  EXPECT_FALSE(label.retainsTypesetLayout());
  EXPECT_EQ(label.textColor(), QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText));
  EXPECT_EQ(label.mathList(), nullptr);
  EXPECT_TRUE(label.errorLabel().isHidden());
  EXPECT_EQ(MTBackgroundColor(label), QColor(Qt::transparent));
  EXPECT_EQ(label.intrinsicContentSize(), QSizeF(0, 0));
  // An empty label still has to survive a paint: it makes no tree and leaves no ink of either
  // usual text colour.
  label.resize(40, 30);
  const QImage image = rendered(label);
  EXPECT_EQ(label.displayList(), nullptr);
  EXPECT_EQ(pixelsNear(image, Qt::black) + pixelsNear(image, Qt::white), 0);
}

TEST(MTMathUILabelTest, ParseErrorsShowInlineOnlyWhenAsked) {
  for (const bool inline_ : {false, true}) {
    MTMathUILabel label;
    label.resize(120, 40);
    label.setDisplayErrorInline(inline_);
    // The brace is left open, so parsing fails and there is no list. The message goes into the
    // error label in both rounds; the inline flag decides only whether that label is shown.
    label.setLatex(u"\\frac{1");
    ASSERT_TRUE(label.error().has_value());
    EXPECT_EQ(label.mathList(), nullptr);
    EXPECT_EQ(label.errorLabel().isHidden(), !inline_);
    EXPECT_EQ(label.errorLabel().text(), QString::fromStdU16String(label.error()->message));
    EXPECT_EQ(label.errorLabel().geometry(), label.rect());
    EXPECT_EQ(label.errorLabel().palette().color(QPalette::WindowText), QColor(Qt::red));
    // Only the insets are measured.
    label.setContentInsets({1, 2, 3, 4});
    // The insets are top 1, left 2, bottom 3 and right 4, so the width is 2 + 4 = 6 and the height
    // 1 + 3 = 4.
    EXPECT_EQ(label.intrinsicContentSize(), QSizeF(6, 4));

    label.setLatex(u"x^2");
    EXPECT_FALSE(label.error().has_value());
    EXPECT_TRUE(label.errorLabel().isHidden());
    // Breaks the label again, so that setMathList() has an error to clear. The LaTeX then comes
    // from the new, empty list and not from the broken text.
    label.setLatex(u"\\sqrt{");
    label.setMathList(MTMathList::mathListWithAtoms({}));
    EXPECT_FALSE(label.error().has_value());
    EXPECT_TRUE(label.errorLabel().isHidden());
    EXPECT_EQ(label.latex(), u"");
  }
}

TEST(MTMathUILabelTest, PlacesTheTreeByAlignmentAndInsets) {
  struct Case {
    std::uint32_t alignment;
    double x;
  };
  // Bounds 100 wide, insets left 10 and right 20, ink 30 wide.
  const Case cases[] = {{0, 10}, {1, 30}, {2, 50}, {7, 0}};
  for (const auto& c : cases) {
    BoxLabel label(30, 8, 2);
    label.resize(100, 50);
    label.setContentInsets({.top = 4, .left = 10, .bottom = 6, .right = 20});
    label.setTextAlignment(c.alignment);
    label.layoutSubtreeIfNeeded();
    ASSERT_NE(label.displayList(), nullptr);
    EXPECT_DOUBLE_EQ(label.displayList()->position().x(), c.x) << c.alignment;
    // The box of height 10 is centred between the bottom and top insets, on its baseline.
    EXPECT_DOUBLE_EQ(label.displayList()->position().y(), 6 + 2 + (50 - 6 - 4 - 10) / 2.0);
  }
}

TEST(MTMathUILabelTest, ALayoutRequestIsMetFromTheEventLoop) {
  MTMathUILabel label;
  label.resize(80, 40);
  label.setLatex(u"y");
  // Setting the content only raises the flag; the tree appears once the event loop has run the
  // layout.
  EXPECT_TRUE(label.needsLayout());
  EXPECT_EQ(label.displayList(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_FALSE(label.needsLayout());
  EXPECT_NE(label.displayList(), nullptr);
}

TEST(MTMathUILabelTest, AFlatFormulaIsCentredAsIfHalfTheFontSizeTall) {
  BoxLabel label(5, 3, 1);
  label.resize(60, 40);
  label.layoutSubtreeIfNeeded();
  // The box is 3 + 1 = 4 tall, less than half the default font size of 20, so it is centred as if
  // it were 10 tall: 1 + 30 / 2 = 16.
  EXPECT_DOUBLE_EQ(label.displayList()->position().y(), 1 + (40 - 10) / 2.0);
}

TEST(MTMathUILabelTest, NaturalSizeIsRoundedUpToDevicePixels) {
  struct Case {
    bool shown;
    QSizeF size;
  };
  // The test application has two device pixels per point; a label shown nowhere rounds to points.
  const Case cases[] = {{true, {10.5, 4.5}}, {false, {11, 5}}};
  // The box measures 10.3 by 3.1 + 1.1 = 4.2. At two pixels per point the next half points are
  // 10.5 and 4.5; in whole points they are 11 and 5.
  for (const auto& c : cases) {
    BoxLabel label(10.3, 3.1, 1.1);
    if (c.shown) {
      label.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
      ASSERT_EQ(label.screenScale(), 2);
    }
    EXPECT_EQ(label.intrinsicContentSize(), c.size);
    // The offered size plays no part: the natural size comes back however much room there is.
    EXPECT_EQ(label.sizeThatFits({500, 500}), c.size);
  }
  BoxLabel inset(10.3, 3.1, 1.1);
  inset.setContentInsets({.top = 0.2, .left = 0.25, .bottom = 0, .right = 0.5});
  // Insets are added before rounding: 10.3 + 0.25 + 0.5 = 11.05 goes up to 12, and 4.2 + 0.2 = 4.4
  // to 5. Rounding the box first would give a width of 11.75.
  EXPECT_EQ(inset.intrinsicContentSize(), QSizeF(12, 5));
}

TEST(MTMathUILabelTest, ARetainedLayoutIsTypesetOncePerInputChange) {
  MTMathUILabel label;
  label.resize(100, 40);
  label.setRetainsTypesetLayout(true);
  label.setLatex(u"\\frac{a}{b}");
  // Trees are compared by pointer: the same pointer after measuring and layout shows that nothing
  // was typeset again. Holding this one also keeps its address from being reused by a later tree.
  const auto first = label.typesetDisplayList();
  label.intrinsicContentSize();
  label.sizeThatFits({});
  label.layoutSubtreeIfNeeded();
  EXPECT_EQ(label.displayList(), first);
  // Colour, alignment and insets only affect how a finished tree is painted and placed, so the
  // retained one survives them and takes the new colour.
  label.setTextColor(Qt::blue);
  label.setTextAlignment(1);
  label.setContentInsets({1, 1, 1, 1});
  label.layoutSubtreeIfNeeded();
  EXPECT_EQ(label.displayList(), first);
  EXPECT_EQ(label.displayList()->textColor(), QColor(Qt::blue));
  // The mode changes the line style from display to text, which changes the typesetting itself, so
  // the retained tree has to go.
  label.setLabelMode(1);
  EXPECT_EQ(label.currentStyle(), kMTLineStyleText);
  label.layoutSubtreeIfNeeded();
  EXPECT_NE(label.displayList(), first);

  // Without retention every query typesets afresh.
  label.setRetainsTypesetLayout(false);
  EXPECT_NE(label.typesetDisplayList(), label.typesetDisplayList());
}

TEST(MTMathUILabelTest, FontSizeMakesAFreshFont) {
  MTMathUILabel label;
  label.setFontSize(31);
  EXPECT_EQ(label.fontSize(), 31);
  EXPECT_EQ(label.font()->fontSize(), 31);
  // The size change gives the label a font object of its own, not the one the font manager hands
  // out for the same name and size.
  EXPECT_NE(label.font(), MTFontManager::fontManager().fontWithName("latinmodern-math", 31));
}

TEST(MTMathUILabelTest, RefusesAbsentFontsAndColours) {
  MTMathUILabel label;
  // The message names the parameter that was refused. A default-constructed QColor is invalid and
  // counts as absent.
  EXPECT_EQ(raisedMessage([&] { label.setFont(nullptr); }), "Invalid parameter not satisfying: font");
  EXPECT_EQ(raisedMessage([&] { label.setTextColor(QColor()); }), "Invalid parameter not satisfying: textColor");
}

TEST(MTMathUILabelTest, AdoptionNeedsADetachedSourceAndRetentionOnBoth) {
  const std::string detached = "Invalid parameter not satisfying: label != self && !label.superview && !label.window";
  const std::string retention = "Invalid parameter not satisfying: _retainsTypesetLayout && label.retainsTypesetLayout";
  MTMathUILabel receiver;
  receiver.setRetainsTypesetLayout(true);
  // The three sources that are not detached come in turn: the receiver itself, a child of another
  // widget and a label shown as its own window. All have retention on, so the detachment check
  // alone can refuse them.
  EXPECT_EQ(raisedMessage([&] { receiver.adoptTypesetLayoutFromLabel(receiver); }), detached);
  {
    QWidget parent;
    auto* child = new MTMathUILabel(&parent);
    child->setRetainsTypesetLayout(true);
    EXPECT_EQ(raisedMessage([&] { receiver.adoptTypesetLayoutFromLabel(*child); }), detached);
  }
  {
    MTMathUILabel shown;
    shown.setRetainsTypesetLayout(true);
    shown.show();
    EXPECT_EQ(raisedMessage([&] { receiver.adoptTypesetLayoutFromLabel(shown); }), detached);
  }
  MTMathUILabel source;
  // Now the source is detached and retention is missing, first on the source and then on the
  // receiver; one side having it is not enough.
  EXPECT_EQ(raisedMessage([&] { receiver.adoptTypesetLayoutFromLabel(source); }), retention);
  source.setRetainsTypesetLayout(true);
  receiver.setRetainsTypesetLayout(false);
  EXPECT_EQ(raisedMessage([&] { receiver.adoptTypesetLayoutFromLabel(source); }), retention);
}

TEST(MTMathUILabelTest, AnAdoptedTreeIsPlacedAndColouredByTheReceiver) {
  MTMathUILabel source;
  source.setRetainsTypesetLayout(true);
  source.setFontSize(30);
  source.setLabelMode(1);
  source.setLatex(u"x+1");
  source.setTextColor(Qt::green);
  source.resize(source.intrinsicContentSize().toSize());
  source.layoutSubtreeIfNeeded();
  const auto tree = source.displayList();
  ASSERT_NE(tree, nullptr);

  MTMathUILabel receiver;
  receiver.setRetainsTypesetLayout(true);
  // Colour and alignment differ from the source's, so the checks below can tell what the receiver
  // keeps from what it takes over.
  receiver.setTextColor(Qt::red);
  receiver.setTextAlignment(2);
  receiver.resize(200, 60);
  receiver.adoptTypesetLayoutFromLabel(source);
  // The tree leaves the source at once, but the receiver shows it only after its next layout.
  // Font, size, mode, LaTeX and list come over with it, while the receiver's colour stays.
  EXPECT_EQ(source.displayList(), nullptr);
  EXPECT_EQ(receiver.displayList(), nullptr);
  EXPECT_EQ(receiver.fontSize(), 30);
  EXPECT_EQ(receiver.font(), source.font());
  EXPECT_EQ(receiver.labelMode(), 1u);
  EXPECT_EQ(receiver.latex(), u"x+1");
  EXPECT_EQ(receiver.mathList(), source.mathList());
  EXPECT_EQ(receiver.textColor(), QColor(Qt::red));

  // Rendering runs the pending layout. The very same tree is now set against the right edge, at
  // 200 minus its ink width, and painted in the receiver's red with no green left.
  const QImage image = rendered(receiver);
  EXPECT_EQ(receiver.displayList(), tree);
  EXPECT_DOUBLE_EQ(tree->position().x(), 200 - tree->inkWidth());
  EXPECT_GT(pixelsNear(image, Qt::red), 0);
  EXPECT_EQ(pixelsNear(image, Qt::green), 0);
  EXPECT_TRUE(receiver.errorLabel().isHidden());
  // The source typesets again when it is laid out.
  source.setNeedsLayout();
  source.layoutSubtreeIfNeeded();
  EXPECT_NE(source.displayList(), nullptr);
  EXPECT_NE(source.displayList(), tree);
}

TEST(MTMathUILabelTest, AnAdoptedErrorKeepsItsTextAndVisibility) {
  MTMathUILabel source, receiver;
  source.setRetainsTypesetLayout(true);
  receiver.setRetainsTypesetLayout(true);
  // A \left without its \right does not parse, so there is an error to hand over and no tree.
  source.setLatex(u"\\left(x");
  receiver.adoptTypesetLayoutFromLabel(source);
  ASSERT_TRUE(receiver.error().has_value());
  EXPECT_EQ(receiver.error(), source.error());
  EXPECT_EQ(receiver.mathList(), nullptr);
  EXPECT_FALSE(receiver.errorLabel().isHidden());
  EXPECT_EQ(receiver.errorLabel().text(), QString::fromStdU16String(source.error()->message));
}

TEST(MTMathUILabelTest, DrawsTheFormulaUpright) {
  MTMathUILabel label;
  label.setLatex(u"\\frac{1}{\\displaystyle\\sum_{i}^{n} x_i}");
  label.setTextColor(Qt::black);
  // The 20 extra rows are shared out above and below the centred formula, which is why the ranges
  // at the end skip 10 rows on each side.
  label.resize(label.intrinsicContentSize().toSize() + QSize(0, 20));
  const QImage image = rendered(label);
  // The fraction's numerator is short and its denominator is wide: ink in the top quarter is
  // narrower than ink in the bottom quarter when the tree is drawn the right way up.
  const auto inkColumns = [&](int top, int bottom) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
      for (int y = top; y < bottom; ++y) {
        if (image.pixelColor(x, y).alpha() > 128) {
          ++columns;
          break;
        }
      }
    }
    return columns;
  };
  const int quarter = image.height() / 4;
  // The factor of 2 leaves a clear margin. Drawn upside down, the wide denominator would be on top
  // and the comparison would fail.
  EXPECT_GT(inkColumns(image.height() - quarter - 10, image.height() - 10), 2 * inkColumns(10, 10 + quarter));
}

// A matrix large enough to scroll, its cells of unequal widths and heights, with italic overhangs
// and ink reaching past the boxes.
std::u16string largeMatrix() {
  std::u16string latex = u"\\begin{pmatrix}";
  for (int row = 0; row < 24; ++row) {
    for (int column = 0; column < 24; ++column) {
      if (column > 0) latex += u"&";
      // Neither 7 nor 3 is a multiple of 5, so all five kinds take turns along each row and
      // column. Row 0 starts with kinds 0, 3, 1, 4, 2.
      const int kind = (row * 7 + column * 3) % 5;
      // Numbers the cells through, so no two share a number: row 1, column 1 is 25, of kind 0, and
      // becomes \frac{25}{97}.
      const std::u16string n = QString::number(row * 24 + column).toStdU16String();
      if (kind == 0) latex += u"\\frac{" + n + u"}{97}";
      if (kind == 1) latex += u"0." + n + u"31";
      if (kind == 2) latex += u"f_{" + n + u"}";
      if (kind == 3) latex += u"x^{" + n + u"}";
      if (kind == 4) latex += u"0";
    }
    latex += u"\\\\";
  }
  return latex + u"\\end{pmatrix}";
}

// Counts exact differences, without tolerance. The second image is read at the first one's
// coordinates and must be at least as large.
int differingPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

TEST(MTMathUILabelTest, APaintOfPartOfALargeMatrixDrawsWhatTheWholeDrawingShowsThere) {
  MTMathUILabel label;
  label.setLatex(largeMatrix());
  label.setTextColor(Qt::black);
  label.resize(label.intrinsicContentSize().toSize());
  const QImage whole = rendered(label);
  // Guards the test itself: a smaller drawing would let the parts below cover most of it and prove
  // little about partial paints.
  ASSERT_GT(whole.width(), 1500);
  ASSERT_GT(whole.height(), 600);
  const int w = whole.width(), h = whole.height();
  // Corners, edges, a cell's breadth, single pixels, strips across all rows and all columns; a
  // part reaching past the label is exposed as far as the label goes.
  const std::vector<QRect> parts = {{0, 0, 300, 200},     {w - 300, h - 200, 300, 200}, {w / 2, h / 2, 37, 23}, {w / 3, 0, 1, h},
                                    {0, h / 3, w, 1},     {w - 1, h / 2, 1, 1},          {0, 0, 1, 1},           {w / 4, h / 5, 500, 400},
                                    {-50, -50, 120, 120}, {w - 20, h - 20, 80, 80}};
  for (const QRect& part : parts) {
    QImage painted(label.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    // The exposed region's corner lands at the offset.
    const QRect shown = part.intersected(label.rect());
    label.render(&painted, shown.topLeft(), QRegion(shown), QWidget::DrawChildren);
    EXPECT_EQ(differingPixels(painted.copy(shown), whole.copy(shown)), 0) << part.x() << "," << part.y() << " " << part.width() << "x"
                                                                       << part.height();
  }
}

TEST(MTMathUILabelTest, AScrolledLargeMatrixShowsTheWholeDrawingAtEveryPosition) {
  QScrollArea area;
  auto* label = new MTMathUILabel;
  label->setLatex(largeMatrix());
  label->setTextColor(Qt::black);
  label->resize(label->intrinsicContentSize().toSize());
  area.setWidget(label);
  // Without a frame and visible scroll bars the viewport is as large as the area. The hidden bars
  // can still be set to scroll it.
  area.setFrameShape(QFrame::NoFrame);
  area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area.viewport()->setAutoFillBackground(false);
  for (const QSize viewport : {QSize(420, 260), QSize(900, 500)}) {
    area.resize(viewport);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // The label's full size lies beyond the scroll range, so the bars stop at their maximum and
    // the third position shows the bottom right corner.
    for (const QPoint scrolled : {QPoint(0, 0), QPoint(333, 111), QPoint(label->width(), label->height()), QPoint(777, 0)}) {
      area.horizontalScrollBar()->setValue(scrolled.x());
      area.verticalScrollBar()->setValue(scrolled.y());
      QCoreApplication::processEvents();
      // What the viewport shows against the whole label drawn at the same place: rasterising at
      // another offset can move a glyph's edge by a level, so the drawings share their offset.
      QImage shown(area.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
      shown.fill(Qt::transparent);
      area.viewport()->render(&shown, {}, {}, QWidget::DrawChildren);
      QImage whole(shown.size(), QImage::Format_ARGB32_Premultiplied);
      whole.fill(Qt::transparent);
      // Once scrolled, the label's position is negative, so the part in view lands on the image
      // and the rest falls outside it.
      label->render(&whole, label->pos(), QRegion(label->rect()), QWidget::DrawChildren);
      EXPECT_EQ(differingPixels(shown, whole), 0) << viewport.width() << " at " << -label->pos().x() << "," << -label->pos().y();
    }
  }
}

}  // namespace
}  // namespace mt_math_ui_label_test
