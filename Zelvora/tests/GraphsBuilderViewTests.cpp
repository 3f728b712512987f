/*
 * Drives the builder view through real key and mouse events over the real graph source, with the
 * host's callbacks recording builds, generated graphs and closes. Each test opens a page through
 * open(), which selects the kind and lets the view settle, then compares the widgets with the form
 * behind them. Reduced motion is on for the length of a test, so no test has to step the clock.
 */
#include <QApplication>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Builders/GraphsBuilderView.hpp"
#include "Builders/WorkspaceBuilderDimensionInput.hpp"
#include "Builders/WorkspaceBuilderLiveToggle.hpp"
#include "Builders/WorkspaceBuilderTextFieldEditor.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Graphs/GraphsSource.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Math/ZelvoraMathEditorView.hpp"
#include "support/ManualFrameClock.hpp"

#include <QGraphicsOpacityEffect>

namespace graphs_builder_view_tests {
namespace {

using zelvora::GraphsPreparedBuilder;

// The builder over the real graph builders, the pages switching at once.
struct BuilderFixture : testing::Test {
  zelvora::GraphsSource source{[](const std::vector<std::string>& lines, double fontSize) {
    std::size_t widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.size());
    return double(widest) * fontSize * 0.6;
  }};
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  // Builds for the catalogue's graphs count here as well, so a test compares with an earlier
  // reading, not with a fixed number.
  int prepares = 0;
  std::vector<GraphsPreparedBuilder> generated;
  int closes = 0;
  // Declared last and so destroyed first, while the members that its callbacks use still exist.
  std::unique_ptr<GraphsBuilderView> view;

  void SetUp() override {
    // This setting is shared by the whole process; TearDown turns it off so that later tests see
    // motion again.
    ZelvoraReducedMotion::setEnabled(true);
    GraphsBuilderView::Host host;
    host.onPrepare = [this](const std::string& key, const zelvora::EngineJSON& parameters,
                            const std::function<double()>& next) {
      ++prepares;
      return source.prepareBuilder(key, parameters, {}, next);
    };
    // Copies onPrepare at this moment, so onPrepare must be assigned first; a copy of an empty
    // function would throw when called.
    host.catalogGraphs = [prepare = host.onPrepare] {
      GraphsBuilderView::CatalogGraphs graphs;
      for (const auto kind : GraphsBuilderKind::allCases()) graphs.emplace(kind, kind.prepareCatalogPreview(prepare));
      return graphs;
    };
    host.onGenerate = [this](const GraphsPreparedBuilder& graph) { generated.push_back(graph); };
    host.onClose = [this] { ++closes; };
    // The constant draw of 0.5 makes random graphs the same on every run.
    view = std::make_unique<GraphsBuilderView>(host, clock, [] { return 0.5; });
    view->resize(1000, 800);
    view->show();
    // A widget has keyboard focus only in the active window, and the focus checks rely on that.
    QApplication::setActiveWindow(view.get());
  }
  void TearDown() override { ZelvoraReducedMotion::setEnabled(false); }
  void open(GraphsBuilderKind kind) {
    view->select(kind);
    settle();
  }
  // The second pass serves events that handlers in the first may have posted; the shell is flushed
  // after both.
  void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
    view->shell().flush();
  }
};

TEST_F(BuilderFixture, TheRandomPageOpensWithItsTextsAndKeepsTheBuilderOpenOnAnError) {
  open(GraphsBuilderKind::random);
  EXPECT_EQ(view->dimensionInput("n")->field().text(), "");
  EXPECT_EQ(*view->probabilityInput()->editor().lastValue(), u"\\frac{1}{2}");
  EXPECT_EQ(view->slider("p")->slider().doubleValue(), 0.5);
  // With n still empty there is no number to announce, so the slider says so in words.
  EXPECT_EQ(view->slider("n")->accessibilityValue(), "No valid value");
  EXPECT_EQ(view->focusedDimension(), "erdos-renyi.n");
  EXPECT_TRUE(view->dimensionInput("n")->field().hasFocus());

  // Generate with no node count: the builder's error, and the builder stays.
  QTest::keyClick(&view->dimensionInput("n")->field(), Qt::Key_Return);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(generated.empty());
  // Must be an ASSERT: the next line dereferences the message.
  ASSERT_TRUE(view->form().message);
  EXPECT_EQ(view->messageLine()->text().toStdString(), *view->form().message);

  // Typed key by key through the field. The slider reads the text as 7 while the form keeps "07".
  QTest::keyClicks(&view->dimensionInput("n")->field(), "07");
  EXPECT_EQ(view->slider("n")->slider().doubleValue(), 7);
  EXPECT_EQ(view->form().text(GraphsBuilderKind::random, "n"), "07");
  EXPECT_FALSE(view->messageLine()->text().isEmpty()) << "editing keeps the message";
}

TEST_F(BuilderFixture, GenerateAfterThePreviewHandsOverThePreviewedGraphAndCloses) {
  open(GraphsBuilderKind::grid);
  EXPECT_EQ(view->focusedDimension(), "grid.rows");
  ASSERT_NE(view->shell().previewSwitch(), nullptr);
  QTest::mouseClick(&view->shell().previewSwitch()->button(), Qt::LeftButton);
  settle();
  ASSERT_TRUE(view->form().previewGraph);
  EXPECT_EQ(view->form().previewGraph->snapshot.nodes.size(), 9u);
  ASSERT_NE(view->shell().previewPanel(), nullptr);
  EXPECT_NE(view->shell().previewPanel()->holder().findChild<QWidget*>(), nullptr);

  // Read after the preview was built, so a build made by Generate would show as a difference.
  const int before = prepares;
  QTest::mouseClick(view->generateButton(), Qt::LeftButton);
  EXPECT_EQ(prepares, before) << "the cached preview build is handed over";
  ASSERT_EQ(generated.size(), 1u);
  EXPECT_EQ(generated[0].snapshot.nodes.size(), 9u);
  EXPECT_EQ(closes, 1);
}

TEST_F(BuilderFixture, TheBipartiteProbabilityIsDimmedWhileAllEdgesAreIncluded) {
  open(GraphsBuilderKind::bipartite);
  QWidget* block = view->probabilityBlock();
  ASSERT_NE(block, nullptr);
  // All edges are included when the page opens, so the block starts out disabled.
  EXPECT_FALSE(block->isEnabled());
  // The cast is unchecked: it relies on the block carrying an opacity effect while it is dimmed.
  EXPECT_EQ(static_cast<QGraphicsOpacityEffect*>(block->graphicsEffect())->opacity(), 0.5);
  EXPECT_EQ(view->probabilityInput()->input().foreground, ZelvoraMathForeground::muted);
  QTest::mouseClick(&view->includeAllEdgesToggle()->box(), Qt::LeftButton);
  // Once enabled, the block has its effect removed altogether, not set to full opacity.
  EXPECT_TRUE(block->isEnabled());
  EXPECT_EQ(block->graphicsEffect(), nullptr);
  // Set by the user, even back to "1", the text reads in the primary ink.
  view->slider("p")->slider().setValue(0);
  // The slider was moved to 0 first, so that this click, two pixels from the right end, is a real
  // change back to 1.
  auto& slider = view->slider("p")->slider();
  QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(slider.width() - 2, slider.height() / 2));
  EXPECT_EQ(view->form().text(GraphsBuilderKind::bipartite, "p"), "1.00");
  EXPECT_EQ(view->probabilityInput()->input().foreground, ZelvoraMathForeground::primary);
}

TEST_F(BuilderFixture, EscapeGoesBackFromAPageAndClosesFromTheCatalogue) {
  open(GraphsBuilderKind::hypercube);
  EXPECT_EQ(view->summaryLine(), nullptr);
  // Matches the form, which gives no valid value for a dimension of 8.
  EXPECT_EQ(view->slider("dimension")->slider().maximumValue(), 7);
  // The first Escape only clears the selected page; the second, sent once the catalogue is back,
  // calls onClose.
  QTest::keyClick(&view->dimensionInput("dimension")->field(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(*view->route().selected);
  EXPECT_EQ(closes, 0);
  QTest::keyClick(&view->shell().card(), Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace graphs_builder_view_tests
