/*
 * Checks how the math view finds, scales and draws a typeset formula, and how it calls back. A
 * configuration becomes a Request key; the view takes the formula for that key from a batch set on
 * an ancestor, or typesets it itself, and keeps it while the key stays equal. Views that are not
 * shown need evaluate() before their formula, scale or surface is read, while shown ones follow
 * setConfiguration on their own. The closing tests change the view from inside its own callbacks,
 * so the running call must cope with its configuration being replaced.
 */
#include <gtest/gtest.h>

#include <QPalette>
#include <QPointer>
#include <QTest>

#include "Widgets/MTLabel.hpp"

#include "Math/ZelvoraMathDisplay.hpp"
#include "Math/ZelvoraMathPreparedBatch.hpp"
#include "Math/ZelvoraMathPreparedFormula.hpp"

namespace zelvora_math_display_tests {
namespace {

using ZelvoraMathDisplayMetrics::Request;
using zelvora::NativeMathPresentation;
using zelvora::NativeMathValue;

// Leaving out the fitted width means natural size, at a scale of 1.
ZelvoraMathDisplay::Configuration configuration(std::string latex, std::optional<double> fittedWidth = {}) {
  return {.latex = std::move(latex), .displayMode = true, .fontSize = 16, .katexScale = 1.21,
          .onError = [](const std::string&) {}, .fittedWidth = fittedWidth};
}

// Has to repeat the values of configuration() above: size, scale, display mode and the light theme
// are all part of the key, and a difference in one of them would make a batch lookup miss.
Request keyOf(const std::string& latex, bool copy = false) {
  return Request(latex, 16, 1.21, true, "light", ZelvoraMathForeground::primary, copy);
}

TEST(ZelvoraMathDisplayTest, ScalesDownToAFittedWidthButNeverUp) {
  // The natural width is measured, not written down, so the cases hold whatever the font's exact
  // metrics are.
  const double width = ZelvoraMathPreparedFormula(keyOf("x+y")).size().width();
  struct Case {
    std::string latex;
    std::optional<double> fittedWidth;
    double scale;
  };
  // The scale is the fitted width over the natural one, held between 0 and 1: half the width gives
  // 0.5, four times the width stays at 1, and -5 gives 0 rather than a mirrored formula.
  const Case cases[] = {
      {"x+y", std::nullopt, 1},
      {"x+y", width, 1},
      {"x+y", width * 4, 1},
      {"x+y", width / 2, 0.5},
      {"x+y", 0, 0},
      {"x+y", -5, 0},
      // An empty formula is scaled as if it were one point wide.
      {"", 0.25, 0.25},
  };
  for (const auto& c : cases) {
    ZelvoraMathDisplay view(configuration(c.latex, c.fittedWidth));
    view.evaluate();
    EXPECT_DOUBLE_EQ(view.scale(), c.scale) << c.latex << " " << c.fittedWidth.value_or(-1);
    EXPECT_DOUBLE_EQ(view.baselineFromTop(), view.current()->baselineFromTop() * c.scale);
    EXPECT_EQ(view.presentedSize(), view.current()->size() * c.scale);
    // The hint rounds up, since a widget has whole-number sizes and rounding down would cut the
    // formula's edge.
    EXPECT_EQ(view.sizeHint(), QSize(std::ceil(view.presentedSize().width()), std::ceil(view.presentedSize().height())));
    EXPECT_EQ(view.surface()->size(), view.sizeHint());
  }
}

// The height of the drawn ink, in pixels of an image of the view at one pixel per point.
int inkHeight(ZelvoraMathDisplay& view) {
  QImage image(view.sizeHint(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  view.render(&image);
  int top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Alpha runs to 255; the threshold skips the faint pixels of smoothed edges, which would
      // blur the comparison of two scales.
      if (qAlpha(image.pixel(x, y)) > 100) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // With no ink at all, top is still the image height and bottom is -1, so an image 40 high gives
  // -40. A blank drawing therefore fails the minimum height that the test asks of the full-size
  // formula.
  return bottom - top + 1;
}

TEST(ZelvoraMathDisplayTest, DrawsTheFormulaAtItsScale) {
  ZelvoraMathDisplay full(configuration("\\frac{1}{2}"));
  full.evaluate();
  ZelvoraMathDisplay half(configuration("\\frac{1}{2}", full.current()->size().width() / 2));
  half.evaluate();
  ASSERT_DOUBLE_EQ(half.scale(), 0.5);
  const int fullInk = inkHeight(full), halfInk = inkHeight(half);
  EXPECT_GT(fullInk, 20);
  EXPECT_NEAR(halfInk, fullInk / 2.0, 2);
}

TEST(ZelvoraMathDisplayTest, TakesItsFormulaFromABatchOnAnAncestor) {
  QWidget screen;
  // Declared after its parent, so it is destroyed first and detaches itself; the other order would
  // have the parent delete an object on the stack. The views made with new belong to it.
  QWidget container(&screen);
  const auto batch = ZelvoraMathPreparedBatch::build({keyOf("a^2")});
  // Set on the outermost widget, two levels above the views, so the lookup has to climb past the
  // container.
  ZelvoraMathPreparedBatch::setEnvironmentValue(screen, batch);
  const auto prepared = batch->entry(keyOf("a^2"));

  auto* first = new ZelvoraMathDisplay(configuration("a^2"), &container);
  auto* second = new ZelvoraMathDisplay(configuration("a^2"), &container);
  auto withCopy = configuration("a^2");
  withCopy.onExactCopy = [](const std::string&) {};
  auto* copying = new ZelvoraMathDisplay(withCopy, &container);
  auto* missing = new ZelvoraMathDisplay(configuration("b^2"), &container);
  screen.show();
  // Compares pointers: both views share the one prepared formula, not equal copies of it.
  EXPECT_EQ(first->current(), prepared);
  EXPECT_EQ(second->current(), prepared);
  // The first view got the typeset label; the second one copies the math list.
  EXPECT_EQ(first->surface()->mathList(), prepared->mathList());
  EXPECT_NE(second->surface()->mathList(), prepared->mathList());
  EXPECT_EQ(second->surface()->latex(), u"a^{2}");
  // A copy callback makes another key; a key the batch lacks is typeset by the view itself.
  EXPECT_NE(copying->current(), prepared);
  EXPECT_TRUE(copying->current()->request().enablesExactCopy);
  ASSERT_NE(missing->current(), nullptr);
  EXPECT_EQ(missing->current()->request().latex, "b^2");
  EXPECT_NE(missing->surface()->displayList(), nullptr);

  // The formula stays while the key does; closing the batch does not take it away.
  batch->close();
  first->setConfiguration(configuration("a^2"));
  EXPECT_EQ(first->current(), prepared);
  first->setConfiguration(configuration("a^3"));
  EXPECT_NE(first->current(), prepared);
}

TEST(ZelvoraMathDisplayTest, KeysFollowThePresentationAndTheTheme) {
  auto withPresentation = configuration("ignored");
  // When a presentation is given, its own latex is typeset and the configuration's is ignored.
  withPresentation.nativePresentation = std::make_shared<const zelvora::NativeMathPresentation>(
      zelvora::NativeMathPresentation{.latex = "\\frac{1}{2}"});
  ZelvoraMathDisplay view(withPresentation);
  view.evaluate();
  EXPECT_EQ(view.current()->request().latex, "\\frac{1}{2}");
  EXPECT_EQ(view.surface()->latex(), u"\\frac{1}{2}");
  EXPECT_EQ(view.current()->request().theme, "light");

  QPalette dark = view.palette();
  dark.setColor(QPalette::Window, QColor(10, 10, 10));
  dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
  // The theme follows the palette's colours, and being part of the key it brings a newly prepared
  // formula at the next evaluation.
  view.setPalette(dark);
  view.evaluate();
  EXPECT_EQ(view.current()->request().theme, "dark");
  EXPECT_EQ(view.surface()->textColor(), QColor(235, 235, 235));

  // Presentations are shared but keyed by value: an equal copy keeps the prepared formula, a
  // changed cell does not.
  const auto half = [](std::string cell) {
    return std::make_shared<const zelvora::NativeMathPresentation>(zelvora::NativeMathPresentation{
        .latex = "\\frac{1}{2}", .cells = std::vector<std::vector<zelvora::NativeMathValue>>{{{.latex = std::move(cell)}}}});
  };
  const auto keyWith = [](std::shared_ptr<const zelvora::NativeMathPresentation> presentation) {
    return Request("\\frac{1}{2}", 16, 1.21, true, "light", ZelvoraMathForeground::primary, false, std::move(presentation));
  };
  EXPECT_EQ(keyWith(half("a")), keyWith(half("a")));
  // Equal keys must hash alike, or a hashed lookup would miss a formula that is there.
  EXPECT_EQ(keyWith(half("a")).hashValue(), keyWith(half("a")).hashValue());
  EXPECT_FALSE(keyWith(half("a")) == keyWith(half("b")));
  EXPECT_FALSE(keyWith(half("a")) == keyWith(nullptr));
  auto shared = configuration("ignored");
  shared.nativePresentation = half("a");
  view.setConfiguration(shared);
  view.evaluate();
  const auto prepared = view.current();
  // A new object with the same content: only a comparison by value lets the view keep its formula
  // here.
  shared.nativePresentation = half("a");
  view.setConfiguration(shared);
  view.evaluate();
  EXPECT_EQ(view.current(), prepared);
  shared.nativePresentation = half("b");
  view.setConfiguration(shared);
  view.evaluate();
  EXPECT_NE(view.current(), prepared);
}

TEST(ZelvoraMathDisplayTest, ReportsAFormulaThatFailsAndForgetsTheCallbackWhenRemoved) {
  std::vector<std::string> errors;
  auto failing = configuration("\\sqrt{");
  failing.onError = [&](const std::string& message) { errors.push_back(message); };
  ZelvoraMathDisplay view(failing);
  view.evaluate();
  // The key has not changed, so the second evaluation must not report the same error again.
  view.evaluate();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(view.surface()->errorLabel().isHidden());
  // A formula that fails still keeps room for its error text: 1.2 * 16 * 1.21 is about 23.2
  // points.
  EXPECT_GE(view.presentedSize().height(), 1.2 * 16 * 1.21);

  int copies = 0;
  auto copying = configuration("x");
  copying.onExactCopy = [&](const std::string&) { ++copies; };
  QPointer<ZelvoraMathRenderedLabel> label;
  {
    ZelvoraMathDisplay removed(copying);
    removed.evaluate();
    label = removed.surface();
    // Without a parent the label is no longer deleted with the view, so the test has to delete it
    // below.
    label->setParent(nullptr);  // a label that outlives its view
  }
  ASSERT_FALSE(label.isNull());
  // The view's destruction must empty the callback, as the label could otherwise call into objects
  // that are gone.
  EXPECT_FALSE(static_cast<bool>(label->onExactCopy()));
  delete label.data();
  EXPECT_EQ(copies, 0);
}

// Callbacks that hand the view its own configuration again: the call that runs them must not
// free them under their feet (the captured tag keeps each callback in heap storage).
TEST(ZelvoraMathDisplayTest, CallbacksMayReconfigureTheViewTheyRunIn) {
  const NativeMathPresentation presentation{
      .latex = "P=\\frac{1}{3}", .value = NativeMathValue{.latex = "\\frac{1}{3}", .prefixLatex = "P=", .exactCopy = "1/3"}};
  std::vector<std::string> seen;
  ZelvoraMathDisplay view(configuration("x"));
  view.show();
  auto copying = configuration("");
  copying.nativePresentation = std::make_shared<const NativeMathPresentation>(presentation);
  // After the reconfiguration the callback still reads its own tag. If the view had freed the
  // running function by then, that read would touch released memory.
  copying.onExactCopy = [&view, &seen, tag = std::string("copied ")](const std::string& exact) {
    view.setConfiguration(view.configuration());
    seen.push_back(tag + exact);
  };
  view.setConfiguration(copying);
  // The clickable areas are placed by the layout, so it has to run before one can be looked up and
  // clicked.
  view.surface()->layoutSubtreeIfNeeded();
  ASSERT_EQ(view.surface()->interactionViews().size(), 1u);
  QTest::mouseClick(view.surface()->interactionViews().front(), Qt::LeftButton);

  auto failing = configuration("\\frac{1");
  failing.onError = [&view, &seen, tag = std::string("failed ")](const std::string&) {
    view.setConfiguration(view.configuration());
    seen.push_back(tag);
  };
  // The error is reported within this call. Setting the same failing configuration again inside
  // the callback must not report it anew, or the two would call each other without end; "failed "
  // is seen once.
  view.setConfiguration(failing);
  EXPECT_EQ(seen, (std::vector<std::string>{"copied 1/3", "failed "}));
}

// An error callback that shows another formula: the label takes that formula's size and scale,
// not the failed one's.
TEST(ZelvoraMathDisplayTest, AnErrorCallbackThatSetsAnotherFormulaSizesTheLabelForIt) {
  // Runs with and without a fitted width, because with one the two formulas also differ in scale.
  for (const std::optional<double> fittedWidth : {std::optional<double>(), std::optional<double>(20)}) {
    ZelvoraMathDisplay view(configuration("x"));
    view.show();
    auto failing = configuration("\\frac{1", fittedWidth);
    failing.onError = [&view, fittedWidth](const std::string&) {
      // This inner call finishes before the outer one does, so the outer call must not go on to
      // apply the failed formula's size.
      view.setConfiguration(configuration("x+y+z+w", fittedWidth));
    };
    view.setConfiguration(failing);
    ASSERT_EQ(view.current()->request().latex, "x+y+z+w");
    EXPECT_EQ(view.surface()->size(), view.sizeHint()) << fittedWidth.value_or(-1);
  }
}

}  // namespace
}  // namespace zelvora_math_display_tests
