// The scroll indicators of the program's scroll views, on the screen as a user sees them in a light
// and a dark window: the overlay handle stands out where a view shows its indicators, and no bar
// shows where a view hides them, though the view still scrolls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Builders/WorkspaceBuilderDetailPage.hpp"
#include "ChainPanels/ZelvoraStartingDistributionFooter.hpp"
#include "ChainWorkspace/NativeChainStartingDistributionView.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Learning/LearningPage.hpp"
#include "Shell/WorkspaceThemePreference.hpp"
#include "Simulator/ZelvoraSimulationPanelLayout.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/ScrollBarOnScreen.hpp"

namespace scroll_view_indicator_tests {
namespace {

// Room to scroll along one direction, drawing nothing.
QWidget* longContent(Qt::Orientation orientation) {
  auto* content = new QWidget;
  content->setMinimumSize(orientation == Qt::Vertical ? QSize(10, 3000) : QSize(4000, 30));
  return content;
}

// A view made in `window`, and what keeps it alive.
struct Made {
  QAbstractScrollArea* area = nullptr;
  std::shared_ptr<void> owner;
};

struct Row {
  const char* view;
  Qt::Orientation orientation;
  // Whether its indicators show.
  bool shown;
  std::function<Made(QWidget& window)> make;
};

// Its whole window, as it fills one.
template <class View>
View* filling(QWidget& window, View* view) {
  view->setParent(&window);
  view->setGeometry(window.rect());
  return view;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"Builder detail page", Qt::Vertical, true,
       [](QWidget& window) {
         auto page = std::make_shared<WorkspaceBuilderDetailPage>(&window);
         page->form().addWidget(longContent(Qt::Vertical));
         return Made{static_cast<QAbstractScrollArea*>(filling(window, page->root())), page};
       }},
      {"learning page", Qt::Vertical, true,
       [](QWidget& window) {
         auto* page = filling(window, new LearningPage(10));
         page->column().addWidget(longContent(Qt::Vertical));
         return Made{page, nullptr};
       }},
      {"starting distribution footer", Qt::Horizontal, true,
       [](QWidget& window) {
         auto* footer = filling(window, new ZelvoraStartingDistributionFooter([] { return longContent(Qt::Horizontal); },
                                                                             [] { return new QWidget; }, [] { return new QWidget; }));
         return Made{footer->findChild<QScrollArea*>(), nullptr};
       }},
      {"starting distribution tray", Qt::Horizontal, true,
       [](QWidget& window) {
         std::string text = "directed\ncartesian\n";
         for (int state = 0; state < 40; ++state) text += "node s" + std::to_string(state) + " " + std::to_string(state) + " 0\n";
         for (int state = 0; state < 40; ++state) text += "edge s" + std::to_string(state) + " s" + std::to_string((state + 1) % 40) + " 1\n";
         const ChainCanvasSnapshot graph =
             zelvora::ChainWorkspaceSource(zelvora::testing::fixedWidth).parseSnapshot(text, {"fraction", "show", 0.55, false});
         auto tools = std::make_shared<zelvora::ChainWorkspaceTools>(zelvora::testing::fixedWidth);
         auto* view = new NativeChainStartingDistributionView(
             graph, std::vector<zelvora::ChainStartingMass>{{"n1", "1", "1", "1"}}, tools, NativeChainCanvasStyle::light(),
             ChainBounds{-1, -1, 40, 1}, std::nullopt, nullptr, false, [](QWidget*) {}, [](const std::vector<zelvora::ChainStartingMass>&) {},
             [] {}, &window);
         view->setGeometry(window.rect());
         return Made{view->tray(), tools};
       }},
      {"simulator panel column", Qt::Vertical, false,
       [](QWidget& window) {
         std::array<QWidget*, 8> sections{};
         sections[0] = longContent(Qt::Vertical);
         auto* column = filling(window, new zelvora::ZelvoraSimulationPanelLayout(sections));
         return Made{column->findChild<QScrollArea*>(), nullptr};
       }},
  };
  return table;
}

// Where the content lets the background through at the bar: the page background of a learning
// page, else the window's.
QColor behindTheBar(const Row& row, QWidget& window) {
  if (std::string(row.view) == "learning page") return ZelvoraPalette::windowBackground().resolve(&window);
  return window.palette().color(QPalette::Window);
}

// Fusion's ordinary bar filled its handle from the palette's button colour, which both window
// palettes make the window's background: the trays', the Builder's pages' and the learning pages'
// handles were white on white. Every view now has the application's overlay scroller.
TEST(ScrollViewIndicators, TheHandleStandsOutInEitherThemeWhereAViewShowsItsIndicatorsAndNoBarShowsWhereItHidesThem) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.view);
    QWidget window;
    window.resize(900, 600);
    const Made made = row.make(window);
    ASSERT_NE(made.area, nullptr);
    QAbstractScrollArea& area = *made.area;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar& bar = row.orientation == Qt::Vertical ? *area.verticalScrollBar() : *area.horizontalScrollBar();
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(dark ? "dark" : "light");
      window.setPalette(WorkspaceThemePreference::schemePalette(dark));
      QTest::qWait(30);
      const int before = bar.value();
      // Near the view's leading edge, clear of the bar.
      const QPointF over(8, area.viewport()->height() / 2.0);
      const ScrollBarOnScreen seen = scrollAndLook(window, area, over, behindTheBar(row, window), row.orientation);
      ASSERT_NE(bar.value(), before) << "the view scrolls; its range " << bar.maximum() << ", viewport " << area.viewport()->width();
      if (row.shown) {
        EXPECT_EQ(bar.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &bar), 1);
        expectHandleStandsOut(seen);
      } else {
        EXPECT_FALSE(bar.isVisible());
      }
    }
  }
}

}  // namespace
}  // namespace scroll_view_indicator_tests
