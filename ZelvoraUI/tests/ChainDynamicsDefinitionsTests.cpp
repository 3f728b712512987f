// The definitions block and the commute-time disclosure of the selected card.
#include <algorithm>
#include <vector>

#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

#include "Dynamics/tests/ChainDynamicsControllerFixture.hpp"
#include "DynamicsViews/ChainDynamicsBoundedFormula.hpp"
#include "DynamicsViews/ChainDynamicsCalculatorDefinitions.hpp"
#include "DynamicsViews/ChainDynamicsCommuteDisclosure.hpp"
#include "DynamicsViews/ChainDynamicsExplanationView.hpp"
#include "Kit/ZelvoraWindowPopover.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

namespace zelvora::chain_dynamics_definitions_tests {
namespace {

using Selection = ChainDynamicsController::Selection;
using testing::idOf;

class ChainDynamicsDefinitionsTests : public testing::ChainDynamicsControllerFixture {};

TEST_F(ChainDynamicsDefinitionsTests, ShowsTheCardsDefinitionsAndExplainsTheSplittingMethod) {
  // The popover is drawn in the window, which is the application's default size.
  QWidget window;
  window.resize(1200, 800);
  // Made with new because the window is its parent and deletes it; the reference below is only a
  // shorter way to write it.
  auto* definitionsView = new ChainDynamicsCalculatorDefinitions(controller, 300, &window);
  ChainDynamicsCalculatorDefinitions& definitions = *definitionsView;
  definitionsView->move(450, 420);
  window.show();
  // No card is selected yet, so the block is there but holds neither a formula nor the method
  // button.
  EXPECT_TRUE(definitions.formulas().empty());
  EXPECT_EQ(definitions.methodButton(), nullptr);

  show("kemeny");
  settle();
  ASSERT_EQ(definitions.formulas().size(), 1u);
  EXPECT_EQ(definitions.formulas()[0]->display()->configuration().latex,
            "K = \\displaystyle\\sum_{j \\ne i} \\pi_j H_{ij}");
  EXPECT_EQ(definitions.formulas()[0]->display()->configuration().fontSize, 16.8);

  show("splitting");
  settle();
  ASSERT_NE(definitions.methodButton(), nullptr);
  EXPECT_EQ(definitions.methodButton()->accessibleName(), "Explain the splitting-probability equation");
  ASSERT_EQ(definitions.formulas().size(), 1u);
  // 28 points less than the block's 300, on the card that also has the method button.
  EXPECT_EQ(definitions.formulas()[0]->width(), 272);
  QTest::mouseClick(definitions.methodButton(), Qt::LeftButton);
  EXPECT_TRUE(definitions.showsMethod());
  ASSERT_NE(definitions.methodPopover(), nullptr);
  EXPECT_EQ(definitions.methodPopover()->width(), 420);
  // findChildren() goes by Qt's meta-object and dynamic_cast by the C++ type, so all widgets are
  // walked and each match adds 1.
  int paragraphs = 0;
  for (QWidget* child : definitions.methodPopover()->findChildren<QWidget*>())
    paragraphs += dynamic_cast<ChainDynamicsExplanationView*>(child) != nullptr;
  EXPECT_EQ(paragraphs, 7);
  // A bullet is a label of its own whose whole text is the dot, separate from the seven
  // explanation views counted above.
  int bullets = 0;
  for (const QLabel* label : definitions.methodPopover()->findChildren<QLabel*>()) bullets += label->text() == "•";
  EXPECT_EQ(bullets, 3);
  // Its button lies low in the window: the popover, taller than the room below it, stays in the
  // window, its notes scrolling.
  QWidget* popover = definitions.methodPopover();
  // As a child widget its geometry() is in its parent's coordinates, which is why the next check
  // can compare it with a rectangle starting at the window's origin.
  EXPECT_FALSE(popover->isWindow());
  EXPECT_TRUE(QRect(QPoint(), window.size()).contains(popover->geometry()))
      << popover->geometry().y() << " + " << popover->geometry().height() << " in a window " << window.height() << " high";
  // The popover is as tall as its notes at its width: each follows the lines of the one before 12
  // points on, and the padding closes the last. Measured at a narrower width, the notes stood
  // apart by the lines they would have had there.
  std::vector<QRect> notes;
  // Each rectangle has the note's actual position and width but the height its text needs at that
  // width. A layout that reserved a different height then shows up as a wrong gap.
  for (QWidget* child : popover->findChildren<QWidget*>())
    if (const auto* note = dynamic_cast<const ChainDynamicsExplanationView*>(child))
      notes.emplace_back(note->mapTo(popover, QPoint(0, 0)), QSize(note->width(), note->heightForWidth(note->width())));
  // findChildren() follows the object tree, not the screen, so the notes are put in order from top
  // to bottom before neighbours are compared.
  std::sort(notes.begin(), notes.end(), [](const QRect& a, const QRect& b) { return a.y() < b.y(); });
  ASSERT_EQ(notes.size(), 7u);
  // QRect::bottom() is the last row inside, one less than top plus height, hence the extra 1. A
  // note at 0 of height 10 has bottom 9; with the next top at 22 the gap is 22 - 9 - 1 = 12.
  for (std::size_t at = 1; at < notes.size(); ++at)
    EXPECT_NEAR(notes[at].top() - notes[at - 1].bottom() - 1, 12, 1) << "between notes " << at << " and " << at + 1;
  // The same arithmetic for the lower edge: in a popover 300 high, a last note whose bottom() is
  // 278 leaves 300 - 278 - 1 = 21.
  EXPECT_NEAR(popover->height() - notes.back().bottom() - 1, 20 + 1, 1) << "a popover " << popover->height() << " high";
  // The key goes to the window's handle and not to the popover itself, so Escape has to arrive the
  // way a real key press does.
  QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(definitions.showsMethod()) << "Escape left the popover";
  QTest::mouseClick(definitions.methodButton(), Qt::LeftButton);
  ASSERT_TRUE(definitions.showsMethod());
  // Near the window's top left corner, far from the block at (450, 420) whose button opens the
  // popover.
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(definitions.showsMethod()) << "a press outside left the popover";
  QTest::mouseClick(definitions.methodButton(), Qt::LeftButton);
  // Opened by the button and closed by toggleMethod(), the remaining way to close it after Escape
  // and the press outside.
  definitions.toggleMethod();
  EXPECT_FALSE(definitions.showsMethod());
}

// Below its anchor when it fits, else above, else within the window at a bounded height; never
// past the window's sides.
TEST(ZelvoraWindowPopover, LiesByItsAnchorWithinTheWindow) {
  // placement() works on sizes and rectangles alone, so these cases need no widget or shown
  // window.
  const QSize window(1200, 800);
  struct Case {
    const char* name;
    QSize size;
    QRect anchor;
    QRect expected;
  };
  // The popover is centred on the anchor: QRect::center() gives 597, less 210 is 387. Below, it
  // starts at 100 + 16 + 4 = 120; above, at 600 - 4 - 300 = 296. With room on neither side it ends
  // 8 short of the window's foot, 800 - 8 - 706 = 86. If too tall it is cut to 800 - 16 = 784, and
  // at the sides it stops at 1200 - 8 - 420 = 772 or at 8.
  const Case cases[] = {
      {"room below", {420, 300}, {590, 100, 16, 16}, {387, 120, 420, 300}},
      {"room above only", {420, 300}, {590, 600, 16, 16}, {387, 296, 420, 300}},
      {"room on neither side", {420, 706}, {590, 400, 16, 16}, {387, 86, 420, 706}},
      {"taller than the window", {420, 900}, {590, 400, 16, 16}, {387, 8, 420, 784}},
      {"by the window's right edge", {420, 300}, {1180, 100, 16, 16}, {772, 120, 420, 300}},
      {"by its left edge", {420, 300}, {2, 100, 16, 16}, {8, 120, 420, 300}},
  };
  for (const Case& test : cases) {
    // Adds the case's name to a failure, which would otherwise point to the same line for all of
    // them.
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ZelvoraWindowPopover::placement(test.size, test.anchor, window), test.expected);
  }
}

TEST_F(ChainDynamicsDefinitionsTests, CommuteTimeNeedsOneStartAndOneTarget) {
  // Made before any card is selected, so it begins unavailable: the button is disabled and the
  // mark gives the reason in its tooltip.
  ChainDynamicsCommuteDisclosure disclosure(controller, 400, false);
  disclosure.show();
  EXPECT_FALSE(disclosure.isAvailable());
  EXPECT_FALSE(disclosure.button()->isEnabled());
  EXPECT_TRUE(disclosure.unavailableMark()->isVisible());
  EXPECT_EQ(disclosure.unavailableMark()->toolTip(), "Requires a single starting state and a single target state.");
  EXPECT_EQ(disclosure.height(), 80);
  // The title stands whole beside its chevron.
  const QLabel* title = disclosure.button()->findChild<QLabel*>();
  ASSERT_NE(title, nullptr);
  EXPECT_GE(disclosure.button()->width(), 12 + 8 + title->sizeHint().width());

  show("hitting-time");
  controller->setStartState(idOf(graph, "s"));
  // The start is already single, so the two targets alone keep the disclosure unavailable.
  // Applying C by itself afterwards replaces the pair and makes it available.
  controller->applyDraft(Selection::target, {idOf(graph, "B"), idOf(graph, "C")});
  settle();
  EXPECT_FALSE(disclosure.isAvailable());
  controller->applyDraft(Selection::target, {idOf(graph, "C")});
  settle();
  EXPECT_TRUE(disclosure.isAvailable());
  EXPECT_TRUE(disclosure.button()->isEnabled());
  EXPECT_FALSE(disclosure.unavailableMark()->isVisible());

  QTest::mouseClick(disclosure.button(), Qt::LeftButton);
  EXPECT_TRUE(disclosure.isExpanded());
  EXPECT_EQ(disclosure.button()->accessibleDescription(), "Expanded");
  EXPECT_EQ(disclosure.button()->accessibleName(), "Commute time");
  EXPECT_EQ(disclosure.chevron()->rotation(), 90);
  ASSERT_NE(disclosure.formulaView(), nullptr);
  // Nothing has been calculated, so expanding shows the default formula and not a value.
  EXPECT_EQ(disclosure.formula(), ChainDynamicsCommuteDisclosure::defaultFormula);
  ASSERT_NE(disclosure.animation(), nullptr);
  EXPECT_EQ(disclosure.animation()->duration(), 500);

  // With the starting distribution in use it is unavailable; it stays expanded with the blank.
  ChainDynamicsInputs inputs = state("hitting-time").inputs;
  // All the weight is on s, yet this does not count as a single starting state: using a
  // distribution at all makes the disclosure unavailable.
  inputs.useStartingDistribution = true;
  inputs.startingDistribution = DynamicsTestSupport::json(R"({"s":"1"})");
  controller->openCard("hitting-time", inputs);
  settle();
  EXPECT_FALSE(disclosure.isAvailable());
  EXPECT_TRUE(disclosure.isExpanded());
  EXPECT_EQ(disclosure.formula(), ChainDynamicsCommuteDisclosure::defaultFormula);

  // Built with the last argument true, it expands without an animation and the formula is there as
  // soon as toggle() returns.
  ChainDynamicsCommuteDisclosure still(controller, 400, true);
  still.toggle();
  EXPECT_EQ(still.animation(), nullptr);
  EXPECT_NE(still.formulaView(), nullptr);
}

TEST_F(ChainDynamicsDefinitionsTests, TheExpandedCommuteFormulaIsOnTheScreenOnceItHasFadedIn) {
  // On a window of the panel's white, as the screen shows it: an effect over the bounded formula's
  // scroll area left a strip without the formula.
  QWidget window;
  window.resize(460, 120);
  QPalette white = window.palette();
  white.setColor(QPalette::Window, Qt::white);
  window.setPalette(white);
  window.setAutoFillBackground(true);
  auto* disclosure = new ChainDynamicsCommuteDisclosure(controller, 440, false, &window);
  disclosure->move(10, 20);
  window.show();
  // The picture is later read from the screen, so the window has to be exposed there first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  disclosure->toggle();
  ASSERT_NE(disclosure->animation(), nullptr);
  // The limit of 3000 ms is well over the animation's 500, so a slow machine still gets to the end
  // of the fade.
  ASSERT_TRUE(QTest::qWaitFor([&] { return disclosure->animation()->state() == QAbstractAnimation::Stopped; }, 3000));
  // Leaves time for the last frame to reach the screen once the animation has stopped.
  QTest::qWait(50);
  // Read back from the screen, not painted afresh as grab() on the widget would do, so it holds
  // what was really shown.
  const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
  ChainDynamicsBoundedFormula* formula = disclosure->formulaView();
  ASSERT_NE(formula, nullptr);
  // In the window's points. The loops run up to and including bottom() and right(), which are the
  // last row and column inside, and each point is scaled to a device pixel before it is read.
  const QRect area(formula->mapTo(&window, QPoint()), formula->size());
  int ink = 0;
  int grey = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const int luminance = qGray(screen.pixel((QPointF(x, y) * screen.devicePixelRatio()).toPoint()));
      // Luminance below 96 counts as ink and 96 to 223 as grey; from 224 up it is background and
      // counts as neither.
      ink += luminance < 96;
      grey += luminance >= 96 && luminance < 224;
    }
  // Shares of the area keep the limits independent of the formula's size. An area of 400 by 30 has
  // 12000 points, so it needs more than 240 of ink and fewer than 3000 of grey.
  const double pixels = area.width() * area.height();
  EXPECT_GT(ink / pixels, 0.02) << "no formula drawn";
  EXPECT_LT(grey / pixels, 0.25) << "a strip in place of the formula";
}

}  // namespace
}  // namespace zelvora::chain_dynamics_definitions_tests
