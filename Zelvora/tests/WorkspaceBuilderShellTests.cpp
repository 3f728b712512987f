/*
 * Checks the builder shell from its layout arithmetic up to a live window. Metrics and title
 * anchors are tested by value; the rest runs through a fixture that plays the host: the shell
 * reports a click through its actions, the host's handler moves the shared route, and the shell
 * follows the route. Shell and route share one manual clock, so an animated move stands still
 * until a test advances it. Callbacks write into the fixture's lists, and settle() lets events and
 * layout run before the results are read.
 */
#include <QApplication>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Builders/WorkspaceBuilderShell.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "support/ManualFrameClock.hpp"

namespace workspace_builder_shell_tests {
namespace {

using Shell = WorkspaceBuilderShell<int>;
using Slot = WorkspaceBuilderTitleSlot<int>;

TEST(WorkspaceBuilderShellMetrics, SizesTheCardColumnsAndPreviewByTheOfferedSpace) {
  struct Case {
    double width, height;
    double card, cardHeight;
    int columns;
    double column;
    bool wide;
  };
  // The card takes the offered space less 48, from 0 up to 540 by 560. At 480 that is 432, with
  // one column of 432 - 50 = 382; at 480.5 it is 432.5, which already makes two columns of (432.5
  // - 50 - 10) / 2 = 186.25. An offer of 40 gives 0, not a negative size.
  const std::vector<Case> cases = {
      {700, 700, 540, 560, 2, 240, false},  {480, 300, 432, 252, 1, 382, false},
      {480.5, 300, 432.5, 252, 2, 186.25, false}, {984, 800, 540, 560, 2, 240, true},
      {983.9, 800, 540, 560, 2, 240, false}, {40, 40, 0, 0, 1, 0, false},
  };
  for (const auto& c : cases) {
    const WorkspaceBuilderShellMetrics metrics{c.width, c.height};
    EXPECT_DOUBLE_EQ(metrics.cardWidth(), c.card) << c.width;
    EXPECT_DOUBLE_EQ(metrics.cardHeight(), c.cardHeight) << c.height;
    EXPECT_EQ(metrics.columns(), c.columns) << c.width;
    EXPECT_DOUBLE_EQ(metrics.columnWidth(), c.column) << c.width;
    EXPECT_EQ(metrics.wide(), c.wide) << c.width;
    EXPECT_EQ(metrics.previewShown(true, true), c.wide);
  }
  // Width alone is not enough: 1200 is past the limit of 984, yet the preview stays away when the
  // second argument is false.
  EXPECT_FALSE((WorkspaceBuilderShellMetrics{1200, 800}.previewShown(true, false)));
}

TEST(WorkspaceBuilderTitleAnchors, ResolvesOnlyCompleteNonEmptyTitlesWithTheSlotsTypography) {
  QWidget space;
  auto* title = new QWidget(&space);
  title->setGeometry(30, 40, 100, 20);
  WorkspaceBuilderTitleAnchors<int> anchors;
  using Measure = WorkspaceBuilderTitleMeasure<int>;
  // Measures arrive in the title widget's own coordinates. The widget stands at (30, 40), so
  // bounds of (0, 0, 80, 20) resolve to (30, 40, 80, 20) in the space, while the baseline keeps
  // its distance of 15 from the title's top.
  anchors.set({Measure::bounds, Slot::rowOf(1)}, {title, QRectF(0, 0, 80, 20)});
  anchors.set({Measure::baseline, Slot::rowOf(1)}, {title, QRectF(0, 15, 0, 0)});
  anchors.set({Measure::bounds, Slot::header(1)}, {title, QRectF(0, 0, 80, 20)});
  anchors.set({Measure::baseline, Slot::header(1)}, {title, QRectF(0, 16, 0, 0)});
  // Bounds alone, a baseline alone, and an empty text give nothing.
  anchors.set({Measure::bounds, Slot::rowOf(2)}, {title, QRectF(0, 0, 80, 20)});
  anchors.set({Measure::baseline, Slot::rowOf(3)}, {title, QRectF(0, 15, 0, 0)});
  anchors.set({Measure::bounds, Slot::catalog()}, {title, QRectF(0, 0, 0, 20)});
  anchors.set({Measure::baseline, Slot::catalog()}, {title, QRectF(0, 15, 0, 0)});
  // A later report of the same measure wins.
  WorkspaceBuilderTitleAnchors<int> later;
  later.set({Measure::baseline, Slot::header(1)}, {title, QRectF(0, 17, 0, 0)});
  anchors.merge(later);

  const auto frames = anchors.resolve(space);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames.at(Slot::rowOf(1)), (WorkspaceMovingTitleFrame{QRectF(30, 40, 80, 20), 15, 16, 0, 0}));
  // The baseline is 17, from the merged report, not the 16 set first; the bounds were missing from
  // the later report and survive the merge.
  EXPECT_EQ(frames.at(Slot::header(1)), (WorkspaceMovingTitleFrame{QRectF(30, 40, 80, 20), 17, 20.8, 0.4, -0.52}));
}

struct ShellFixture : testing::Test {
  // The order of the fields matters at teardown: members go in reverse, so the window, with the
  // shell as its child, is destroyed while the clock, the route and the lists the callbacks write
  // to still exist.
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  std::shared_ptr<Shell::Navigation> route = std::make_shared<Shell::Navigation>(clock);
  bool showPreview = false;
  std::vector<int> selections;
  std::vector<bool> changes;
  std::vector<int> landed;
  int backs = 0, closes = 0, escapes = 0;
  std::vector<std::pair<int, bool>> pictures;
  QWidget window;
  Shell* shell = nullptr;

  // With navigates false a selection is only recorded and the route stays where it is, which
  // separates what the shell asks for from what the host does.
  void make(QSize size, bool navigates = true) {
    Shell::Content content;
    content.kinds = {1, 2, 3};
    content.title = [](const int& kind) { return QStringLiteral("Kind %1").arg(kind); };
    content.catalogPreview = [this](QWidget&, const int& kind, bool idle) { pictures.emplace_back(kind, idle); };
    content.detail = [](const int& kind) { return new QLabel(QStringLiteral("Detail %1").arg(kind)); };
    content.preview = [](QWidget&) {};
    Shell::Actions actions;
    actions.onSelect = [this, navigates](const int& kind) {
      selections.push_back(kind);
      // Reduced motion is read at the moment of the click, so a test has to set it before
      // clicking.
      if (navigates) route->showDetail(kind, ZelvoraReducedMotion::enabled(), changed(), lands());
    };
    actions.onBack = [this] {
      ++backs;
      route->showCatalog(ZelvoraReducedMotion::enabled(), changed(), lands());
    };
    actions.onClose = [this] { ++closes; };
    actions.onEscape = [this] { ++escapes; };
    actions.onTransitionChanged = changed();
    actions.onDetailLanded = lands();
    shell = new Shell(std::move(content), route,
                      {[this] { return showPreview; }, [this](const bool& on) { showPreview = on; }}, std::move(actions),
                      clock, &window);
    window.resize(size);
    shell->resize(size);
    window.show();
    settle();
  }
  Shell::Navigation::TransitionChanged changed() {
    return [this](bool running) { changes.push_back(running); };
  }
  Shell::Navigation::DetailLanded lands() {
    return [this](const int& kind) { landed.push_back(kind); };
  }
  // Redraws, layout passes and the transition task's one yield.
  void settle() {
    for (int turn = 0; turn < 3; ++turn) {
      QApplication::processEvents();
      shell->flush();
    }
  }
  void click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center()); }
};

TEST_F(ShellFixture, RowsReportTheirTitlesAndAClickOnlyAsksTheHost) {
  make({700, 700}, false);
  const auto& frames = route->frames();
  ASSERT_TRUE(frames.contains(Slot::catalog()));
  ASSERT_TRUE(frames.contains(Slot::rowOf(1)) && frames.contains(Slot::rowOf(3)));
  EXPECT_EQ(frames.at(Slot::rowOf(1)).fontSize, 16);
  EXPECT_EQ(frames.at(Slot::catalog()).fontSize, 20.8);
  // Two columns: the second row's title stands to the right of the first's.
  EXPECT_GT(frames.at(Slot::rowOf(2)).rect.left(), frames.at(Slot::rowOf(1)).rect.right());
  EXPECT_EQ(shell->card().width(), 540);
  EXPECT_EQ(WorkspaceFeatureCatalogCardSize::of(&shell->rowPicture(0)), QSizeF(240, 120));
  ASSERT_FALSE(pictures.empty());
  EXPECT_TRUE(pictures.back().second) << "the catalogue at rest";

  click(*shell->rows()[1]);
  EXPECT_EQ(selections, std::vector<int>{2});
  EXPECT_FALSE(*route->selected);
  EXPECT_EQ(shell->detailPage(), nullptr);
}

TEST_F(ShellFixture, AMoveFliesTheTitleIntoTheHeaderAndLands) {
  make({700, 700});
  click(*shell->rows()[0]);
  // The route changes inside the click, so the transition and its first report are there before
  // events are processed. The destination is checked only after settle(), which lets the detail
  // page's header be measured.
  ASSERT_TRUE(*route->transition);
  EXPECT_EQ(changes, std::vector<bool>{true});
  settle();
  // The inserted page's header was measured: the move animates from the row to the header.
  ASSERT_TRUE((*route->transition)->destination);
  EXPECT_EQ((*route->transition)->source, route->frames().at(Slot::rowOf(1)));
  EXPECT_EQ(*(*route->transition)->destination, route->frames().at(Slot::header(1)));
  ASSERT_NE(shell->movingTitle(), nullptr);
  EXPECT_TRUE(shell->card().testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(shell->rowTitle(0).isVisible()) << "the moving title stands in for the row's";
  EXPECT_TRUE(shell->rowTitle(1).isVisible());
  ASSERT_EQ(clock->animations.size(), 1u);
  clock->now += 0.2;
  clock->frame();
  EXPECT_GT(shell->movingTitle()->progress(), 0);
  EXPECT_LT(shell->movingTitle()->progress(), 1);

  clock->now += 0.2;
  clock->finishAnimation();
  settle();
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(landed, std::vector<int>{1});
  EXPECT_EQ(shell->movingTitle(), nullptr);
  EXPECT_FALSE(shell->card().testAttribute(Qt::WA_TransparentForMouseEvents));
  ASSERT_NE(shell->backButton(), nullptr);
  EXPECT_EQ(shell->backButton()->accessibleName(), "Back to Builder");

  // Escape given to the card goes to the host; a back click asks the host too.
  QTest::keyClick(&shell->card(), Qt::Key_Escape);
  EXPECT_EQ(escapes, 1);
  click(*shell->backButton());
  EXPECT_EQ(backs, 1);
  ASSERT_TRUE(*route->transition) << "the row is measured, so the way back animates";
  EXPECT_TRUE((*route->transition)->destination);
}

TEST_F(ShellFixture, RemovingTheShellMidFlightEndsTheMoveOnce) {
  make({700, 700});
  click(*shell->rows()[2]);
  settle();
  ASSERT_TRUE(*route->transition);
  // The start already reported true; clearing it leaves only what the deletion itself reports.
  changes.clear();
  // Deleting a child takes it out of the window, so the window will not delete it again. From here
  // on the shell pointer must not be used, which rules out settle() too.
  delete shell;
  EXPECT_EQ(changes, std::vector<bool>{false});
  EXPECT_FALSE(*route->transition);
  // The move is ended, not undone: the route keeps kind 3 as selected.
  EXPECT_EQ(*route->selected, 3);
  // The late completion finds nothing to finish.
  clock->finishAnimation();
  EXPECT_EQ(changes, std::vector<bool>{false});
}

TEST_F(ShellFixture, ThePreviewIsOfferedOnlyOnWideWindows) {
  ZelvoraReducedMotion::setEnabled(true);
  make({984, 800});
  click(*shell->rows()[0]);
  settle();
  EXPECT_EQ(landed, std::vector<int>{1});
  EXPECT_TRUE(changes.empty()) << "no transition under reduced motion";
  ASSERT_NE(shell->previewSwitch(), nullptr);
  EXPECT_EQ(shell->previewSwitch()->accessibilityValue(), "Off");
  click(shell->previewSwitch()->button());
  EXPECT_TRUE(showPreview);
  settle();
  EXPECT_EQ(shell->previewSwitch()->accessibilityValue(), "On");
  ASSERT_NE(shell->previewPanel(), nullptr);
  // Under reduced motion card and panel stand at once where the preview puts them.
  EXPECT_EQ(shell->card().geometry().left(), 34);
  // At 984 the card of 540, a gap of 16 and the panel of 360 make 916, leaving 34 on each side.
  // The panel starts at 34 + 540 + 16 = 590 and, from the top, at (800 - 360) / 2 = 220.
  EXPECT_EQ(shell->previewPanel()->geometry(), QRect(590, 220, 360, 360));
  EXPECT_EQ(shell->previewPanel()->opacity(), 1);

  // One point under the limit the shell does more than drop the panel: it writes false through the
  // binding, which clears the host's showPreview. The card then centres at (983 - 540) / 2 =
  // 221.5, rounded to 222.
  shell->resize(983, 800);
  settle();
  EXPECT_FALSE(showPreview);
  EXPECT_EQ(shell->previewSwitch(), nullptr);
  EXPECT_EQ(shell->previewPanel(), nullptr);
  EXPECT_EQ(shell->card().geometry().left(), 222) << "centred, rounded";
  ZelvoraReducedMotion::setEnabled(false);
}

}  // namespace
}  // namespace workspace_builder_shell_tests
