// The analysis tool's screen: where the canvas and the panel go at each window size, how the
// canvas is dimmed and hidden, how the hand-off fades the panel, and what clicks and Escape do.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "ChainPanels/ChainAnalysisController.hpp"
#include "ChainWorkspace/NativeChainAnalysisView.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "FakeEngines.hpp"
#include "Kit/ZelvoraGraphHandoff.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/DifferingPixels.hpp"
#include "support/FadePictureDifference.hpp"

namespace native_chain_analysis_view_tests {
namespace {

using Layout = NativeChainAnalysisView::Layout;

TEST(NativeChainAnalysisLayout, TheWindowWidthChoosesBesideOrAbove) {
  struct Case {
    QSizeF size;
    double content;
    bool wide;
    double column;  // canvas width (wide) or stack width (narrow)
    double canvasHeight;
    double panelHeight;
    double shift;
  };
  const std::vector<Case> cases = {
      {{1199, 800}, 0, false, 560, 2 * 720 / 5.0, 3 * 720 / 5.0, 0},
      {{1200, 800}, 0, true, 560, 752, 580, 0},
      {{1300, 800}, 0, true, 560, 752, 580, -50},
      {{1400, 800}, 0, true, 560, 752, 580, -64},
      {{2000, 800}, 0, true, 560, 752, 580, -64},
      {{1000, 700}, 0, false, 560, 248, 372, 0},
      // The narrow layout ignores the content height.
      {{1000, 700}, 900, false, 560, 248, 372, 0},
      {{1200, 800}, 700, true, 560, 752, 688, 0},
      {{1200, 1000}, 900, true, 560, 952, 760, 0},
      {{1200, 600}, 0, true, 560, 552, 552, 0},
      {{600, 700}, 0, false, 552, 248, 372, 0},
  };
  for (const Case& test : cases) {
    const Layout layout = NativeChainAnalysisView::layout(test.size, test.content);
    SCOPED_TRACE(testing::Message() << test.size.width() << " x " << test.size.height() << ", content " << test.content);
    EXPECT_EQ(layout.wide, test.wide);
    EXPECT_DOUBLE_EQ(test.wide ? layout.canvas.width() : layout.stack.width(), test.column);
    EXPECT_DOUBLE_EQ(layout.canvas.height(), test.canvasHeight);
    EXPECT_DOUBLE_EQ(layout.panel.height(), test.panelHeight);
    EXPECT_DOUBLE_EQ(layout.canvasShift, test.shift);
  }
}

TEST(NativeChainAnalysisLayout, TheStackSitsInTheMiddleAndTheShiftMovesOnlyTheDrawing) {
  const Layout wide = NativeChainAnalysisView::layout({1400, 800}, 0);
  EXPECT_EQ(wide.canvas, QRectF(124, 24, 560, 752));
  EXPECT_EQ(wide.drawnCanvas(), QRectF(60, 24, 560, 752));
  EXPECT_EQ(wide.panel, QRectF(716, 110, 560, 580));
  const Layout narrow = NativeChainAnalysisView::layout({1000, 700}, 0);
  EXPECT_EQ(narrow.stack, QSizeF(560, 652));
  EXPECT_EQ(narrow.canvas, QRectF(220, 24, 560, 248));
  EXPECT_EQ(narrow.panel, QRectF(220, 304, 560, 372));
}

TEST(NativeChainAnalysisLayout, AWindowSmallerThanTheMarginsGivesNoNegativeSize) {
  for (const QSizeF size : {QSizeF(40, 30), QSizeF(1300, 20), QSizeF(0, 0)}) {
    const Layout layout = NativeChainAnalysisView::layout(size, 500);
    for (const QRectF& frame : {layout.canvas, layout.panel}) {
      EXPECT_GE(frame.width(), 0) << size.width() << " x " << size.height();
      EXPECT_GE(frame.height(), 0) << size.width() << " x " << size.height();
    }
  }
  EXPECT_EQ(NativeChainAnalysisView::layout({40, 30}, 0).canvas.size(), QSizeF(0, 0));
  EXPECT_EQ(NativeChainAnalysisView::layout({40, 30}, 0).panel.size(), QSizeF(0, 0));
}

struct AnalysisScreen : testing::Test {
  zelvora::ChainWorkspaceSource source{zelvora::testing::fixedWidth};
  ChainCanvasSnapshot graph =
      source.parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1", {"fraction", "show", 0.55, false});
  std::shared_ptr<zelvora::ChainWorkspaceDocument> document = zelvora::ChainWorkspaceDocument::make(graph, source.editOperations(), 0.55);
  std::shared_ptr<zelvora::testing::ScriptedTransport> transport = std::make_shared<zelvora::testing::ScriptedTransport>();
  std::shared_ptr<ChainAnalysisController> controller = ChainAnalysisController::make(zelvora::OstrelClient(transport));
  ZelvoraGraphHandoff handoff;
  std::vector<QWidget*> ready;
  int closed = 0;
  int libraries = 0;

  std::unique_ptr<NativeChainAnalysisView> screen(ZelvoraGraphHandoff* withHandoff = nullptr, bool hidden = false) {
    auto view = std::make_unique<NativeChainAnalysisView>(
        controller, document, NativeChainCanvasStyle::light(),
        [](const ChainCanvasSnapshot&, CanvasSize) { return ChainBounds{-1, -1, 2, 1}; }, nullptr, withHandoff, hidden,
        [this](QWidget* view) { ready.push_back(view); }, [this] { ++closed; }, [this] { ++libraries; });
    view->resize(1000, 700);
    view->show();
    QCoreApplication::processEvents();
    return view;
  }
  ~AnalysisScreen() override { controller->shutdown(); }
};

TEST_F(AnalysisScreen, TheCanvasIsDimmedWithoutAnAnalysisAndHiddenForTheHandoff) {
  const auto view = screen();
  EXPECT_FALSE(*controller->available());
  EXPECT_DOUBLE_EQ(view->canvasOpacity(), 0.24);
  EXPECT_DOUBLE_EQ(view->canvas().configuration().presentation.opacity, 0.24);
  view->setGraphHiddenForHandoff(true);
  EXPECT_DOUBLE_EQ(view->canvas().configuration().presentation.opacity, 0);
  view->setGraphHiddenForHandoff(false);
  EXPECT_DOUBLE_EQ(view->canvas().configuration().presentation.opacity, 0.24);
  // The canvas only displays: no dragging, panning, zooming or placing.
  const CanvasInteraction& interaction = view->canvas().configuration().interaction;
  EXPECT_FALSE(view->canvas().configuration().allowsNodeDragging);
  EXPECT_FALSE(interaction.allowsPanning || interaction.allowsZooming || interaction.allowsNodePlacement);
  EXPECT_FALSE(ready.empty());
  EXPECT_EQ(ready.front(), &view->graphFrame());
}

// Hidden while the graph travels to it, the canvas's scene is laid out on the pool and taken as
// soon as it is ready; once shown, the canvas draws what one never hidden draws.
TEST_F(AnalysisScreen, TheCanvasHiddenForTheHandoffTakesItsSceneFromThePoolAndShowsWhatANeverHiddenOneShows) {
  const auto hidden = screen(nullptr, true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(hidden.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return hidden->canvas().renderer().unseenSceneCount() == 1; }, 5000));
  // Its ground alone.
  const QImage unseen = hidden->canvas().grab().toImage();
  int ink = 0;
  for (int y = 0; y < unseen.height(); ++y)
    for (int x = 0; x < unseen.width(); ++x) ink += unseen.pixel(x, y) != unseen.pixel(0, 0);
  EXPECT_EQ(ink, 0);

  hidden->setGraphHiddenForHandoff(false);
  const auto shown = screen();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
  EXPECT_EQ(shown->canvas().renderer().unseenSceneCount(), 0);
  const QImage picture = shown->canvas().grab().toImage(), landed = hidden->canvas().grab().toImage();
  ASSERT_EQ(landed.size(), picture.size());
  EXPECT_EQ(differingPixels(landed, picture), 0);
  ink = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ink += picture.pixel(x, y) != unseen.pixel(0, 0);
  EXPECT_GT(ink, 100);
}

TEST_F(AnalysisScreen, TheGeometryFollowsTheLayoutAndTheReportedContentHeight) {
  const auto view = screen();
  EXPECT_EQ(view->graphFrame().geometry(), QRect(220, 24, 560, 248));
  EXPECT_EQ(view->panel().geometry(), QRect(220, 304, 560, 372));
  view->resize(1400, 800);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->graphFrame().geometry(), QRect(60, 24, 560, 752));
  EXPECT_EQ(view->panel().geometry().height(), int(MarkovChainAnalysisPanel::panelHeight(800, view->analysisContentHeight())));
}

TEST_F(AnalysisScreen, TheHandoffSetsThePanelsOpacity) {
  const auto plain = screen();
  EXPECT_EQ(plain->panel().graphicsEffect(), nullptr);
  handoff.setPresentation(1, 0, std::nullopt);
  const auto faded = screen(&handoff);
  const auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(faded->panel().graphicsEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_DOUBLE_EQ(effect->opacity(), 0);
  EXPECT_FALSE(faded->panel().geometry().isEmpty());
  handoff.setPresentation(1, 1, std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_EQ(faded->panel().graphicsEffect(), nullptr);
}

// While the panel fades, its picture is made once and kept from frame to frame, and whatever
// changes in the panel (the state order chosen, the pointer over a choice, the fade's next step)
// is in the picture drawn next, as the panel drawn anew shows it.
TEST_F(AnalysisScreen, TheFadingPanelIsDrawnFromAKeptPictureThatFollowsItsChanges) {
  handoff.setPresentation(1, 0.5, std::nullopt);
  const auto view = screen(&handoff);
  // Until the server has mapped the window a repaint draws nothing, and there is no picture yet.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  QWidget& panel = view->panel();
  auto* effect = dynamic_cast<WorkspaceFadePictureEffect*>(panel.graphicsEffect());
  ASSERT_NE(effect, nullptr);
  // Once the panel has reported its content height and taken its size.
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(fadePictureDifference(*view, panel, *effect), 0);
  const int made = effect->picturesMade();
  for (int frame = 0; frame < 3; ++frame) view->repaint();
  handoff.setPresentation(1, 0.7, std::nullopt);
  QCoreApplication::processEvents();
  view->repaint();
  EXPECT_EQ(effect->picturesMade(), made);

  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"order", [&] { controller->setStateOrder("az"); }},
      {"pointer", [&] {
         const QList<QAbstractButton*> choices = panel.findChildren<QAbstractButton*>();
         ASSERT_FALSE(choices.isEmpty());
         // As the window delivers the pointer's entry to the widget under it.
         QAbstractButton* choice = choices.back();
         const QPointF centre = QRectF(choice->rect()).center();
         QEnterEvent enter(centre, choice->mapTo(view.get(), centre), choice->mapToGlobal(centre));
         QCoreApplication::sendEvent(choice, &enter);
       }},
  };
  for (const Change& change : changes) {
    const QImage before = fadeLayerDrawnAnew(panel, *effect);
    change.make();
    // Until the change shows in the panel; a picture compared before that would prove nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fadeLayerDrawnAnew(panel, *effect) != before; }, 5000))
        << change.name << " changed nothing on screen";
    EXPECT_EQ(fadePictureDifference(*view, panel, *effect), 0) << change.name;
  }
}

TEST_F(AnalysisScreen, AClickBesideThePanelClearsTheTargets) {
  const auto view = screen();
  controller->togglePin(ChainAnalysisController::Target::forState("A"));
  ASSERT_TRUE(*controller->pinned());
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(*controller->pinned());
  controller->togglePin(ChainAnalysisController::Target::forState("A"));
  view->canvas().configuration().onBackgroundClick();
  EXPECT_FALSE(*controller->pinned());
  controller->togglePin(ChainAnalysisController::Target::forState("A"));
  view->canvas().configuration().onNodeClick("B");
  EXPECT_FALSE(*controller->pinned());
  EXPECT_EQ(closed, 0);
}

TEST_F(AnalysisScreen, TheCloseButtonAndEscapeLeaveAndGoingAwayCancelsTheAnalysis) {
  auto view = screen();
  WorkspaceModalCloseButton* close = nullptr;
  for (QWidget* child : view->findChildren<QWidget*>())
    if (auto* button = dynamic_cast<WorkspaceModalCloseButton*>(child)) close = button;
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->accessibleName(), QString("Close chain analysis"));
  QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
  view->setFocus();
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(closed, 2);
  const QUuid generation = controller->generation();
  view.reset();
  EXPECT_NE(controller->generation(), generation);
}

// A self-loop or an outer node reaches past the frame the graph is fitted to (its node bounds fill
// the frame 1.12 times over); the canvas reaches past the frame with it, so no widget's clip cuts
// the drawing there, and the frame keeps the picture the hand-off lands with.
TEST_F(AnalysisScreen, TheDrawingReachesPastTheGraphFrameWithThePictureTheFrameHas) {
  const struct Case {
    const char* what;
    const char* text;
    QSize size;
  } cases[] = {
      {"a loop on the right", "directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1\nedge B B 1", {1200, 800}},
      {"the first chain, its loop on the left", "directed\ncartesian\nnode A 0 0 uniform\nnode B 2 0\nedge A B\nedge A A", {1200, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChainCanvasSnapshot shown = source.parseSnapshot(c.text, {"fraction", "show", 0.55, false});
    document = zelvora::ChainWorkspaceDocument::make(shown, source.editOperations(), 0.55);
    ready.clear();
    auto view = std::make_unique<NativeChainAnalysisView>(
        controller, document, NativeChainCanvasStyle::light().withTransparentBackground(),
        [this](const ChainCanvasSnapshot& snapshot, CanvasSize) { return source.graphBounds(snapshot.graphJSON, 1.12); }, nullptr,
        nullptr, false, [this](QWidget* reported) { ready.push_back(reported); }, [] {}, [] {});
    view->resize(c.size);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QCoreApplication::processEvents();

    const QRect frame = view->graphFrame().geometry();
    EXPECT_EQ(frame, view->currentLayout().drawnCanvas().toRect());
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(ready.back(), &view->graphFrame()) << "the hand-off lands in the frame";

    // Every state is where fitting the frame's bounds into the frame puts it.
    const std::optional<CanvasViewport>& viewport = view->canvas().view().viewport();
    ASSERT_TRUE(viewport.has_value());
    const CanvasViewport expected(source.graphBounds(shown.graphJSON, 1.12), {double(frame.width()), double(frame.height())});
    const QPoint canvasOrigin = view->canvas().geometry().topLeft();
    for (const ChainCanvasSnapshot::Node& node : shown.nodes) {
      const ChainPoint drawn = viewport->viewPoint({node.x, node.y});
      const ChainPoint wanted = expected.viewPoint({node.x, node.y});
      EXPECT_NEAR(drawn.x + canvasOrigin.x(), wanted.x + frame.left(), 0.01) << node.id;
      EXPECT_NEAR(drawn.y + canvasOrigin.y(), wanted.y + frame.top(), 0.01) << node.id;
    }

    // The loop's ink is on screen past the frame's edge, beside the panel.
    const QImage picture = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = picture.devicePixelRatio();
    const QColor ground = picture.pixelColor(1, 1);
    const QRect panel = view->panel().geometry();
    int inkPastTheFrame = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QPoint point(int(x / ratio), int(y / ratio));
        if (frame.contains(point) || panel.contains(point)) continue;
        const QColor colour = picture.pixelColor(x, y);
        if (std::abs(colour.lightness() - ground.lightness()) > 24) ++inkPastTheFrame;
      }
    EXPECT_GT(inkPastTheFrame, 40);
  }
}

}  // namespace
}  // namespace native_chain_analysis_view_tests
