// The workspace's matrix and live-parameter views: the matrix calculation outlives the panel when
// the workspace's controller is passed, the application's controls are the ones made, and a live
// parameter's slider runs from 0 to 1 in steps of 0.01.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

#include "ChainWorkspace/NativeChainLiveParametersView.hpp"
#include "ChainWorkspace/NativeChainMatrixView.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "FakeEngines.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"

namespace native_chain_matrix_views_tests {
namespace {

template <typename T> std::vector<T*> childrenOf(const QWidget& root) {
  std::vector<T*> found;
  for (QWidget* widget : root.findChildren<QWidget*>())
    if (auto* typed = dynamic_cast<T*>(widget)) found.push_back(typed);
  return found;
}

struct MatrixViews : testing::Test {
  std::shared_ptr<zelvora::ChainWorkspaceTools> tools = std::make_shared<zelvora::ChainWorkspaceTools>(zelvora::testing::fixedWidth);
  ChainCanvasSnapshot chain = zelvora::ChainWorkspaceSource(zelvora::testing::fixedWidth)
                                  .parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1",
                                                 {"fraction", "show", 0.55, false});
  std::shared_ptr<zelvora::testing::ScriptedTransport> transport = std::make_shared<zelvora::testing::ScriptedTransport>();
  int closed = 0;

  std::unique_ptr<NativeChainMatrixView> open(std::shared_ptr<zelvora::ChainMatrixController> calculation) {
    auto view = std::make_unique<NativeChainMatrixView>(chain, tools, zelvora::OstrelClient(transport), [this] { ++closed; },
                                                        std::move(calculation));
    view->resize(1000, 700);
    view->show();
    QCoreApplication::processEvents();
    return view;
  }
};

TEST_F(MatrixViews, ReopeningWithTheWorkspacesControllerKeepsTheExponent) {
  const auto controller = std::make_shared<zelvora::ChainMatrixController>(tools);
  {
    const auto view = open(controller);
    EXPECT_EQ(view->calculation(), controller);
    controller->setExponentText("12");
  }
  const auto reopened = open(controller);
  EXPECT_EQ(reopened->calculation(), controller);
  EXPECT_EQ(*reopened->calculation()->exponentText(), "12");
  reopened->refreshNow();
  EXPECT_EQ(reopened->exponentField()->text(), QString("12"));
}

TEST_F(MatrixViews, WithoutAControllerTheViewMakesItsOwnOnce) {
  const auto view = open(nullptr);
  const auto made = view->calculation();
  ASSERT_NE(made, nullptr);
  view->setGraph(chain);
  view->refreshNow();
  EXPECT_EQ(view->calculation(), made);
}

TEST_F(MatrixViews, TheCloseButtonAndEscapeCloseThePanel) {
  const auto view = open(nullptr);
  const auto closes = childrenOf<WorkspaceModalCloseButton>(*view);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0]->accessibleName(), QString("Close transition matrix"));
  QTest::mouseClick(closes[0], Qt::LeftButton, {}, closes[0]->rect().center());
  EXPECT_EQ(closed, 1);
  view->exponentField()->setFocus();
  QTest::keyClick(view->exponentField(), Qt::Key_Escape);
  EXPECT_EQ(closed, 2);
}

TEST_F(MatrixViews, CopyingReplacesThePasteboardsText) {
  QGuiApplication::clipboard()->setText("old");
  EXPECT_TRUE(NativeChainMatrixView::copyExact("1/2"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("1/2"));
}

TEST(NativeChainLiveParameters, TheSliderRunsFromZeroToOneInHundredthsAndReportsTwoDecimals) {
  std::vector<QString> values;
  NativeChainLiveParametersView view({{"p", 0.5, "1/2", false, false, std::nullopt}},
                                     [&](const QString& name, const QString& text) { values.push_back(name + "=" + text); },
                                     [](const QString&) {}, [](bool) {}, true, 0);
  view.resize(380, 200);
  view.show();
  QCoreApplication::processEvents();
  const auto sliders = childrenOf<WorkspaceCanvasSliderControl>(view);
  ASSERT_EQ(sliders.size(), 1u);
  WorkspaceCanvasSliderControl& slider = *sliders[0];
  EXPECT_EQ(slider.minimumValue(), 0);
  EXPECT_EQ(slider.maximumValue(), 1);
  EXPECT_EQ(slider.doubleValue(), 0.5);
  slider.setFocus();
  QTest::keyClick(&slider, Qt::Key_Right);
  slider.flushPendingChange();
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), QString("p=0.51"));
}

}  // namespace
}  // namespace native_chain_matrix_views_tests
