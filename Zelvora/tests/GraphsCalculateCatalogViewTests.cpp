/*
 * Shows the algorithm catalogue in real windows and checks its layout, paging, hover, theme and
 * error text, then the planarity card's animated preview on its own. CatalogFixture builds the
 * catalogue from one shared cache and hands it a paging state that the tests read back, while a
 * manual clock moves only when a test advances it. A motion step is therefore two calls: raise the
 * clock's time, then ask for a frame.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Calculate/GraphsCalculateCatalog.hpp"
#include "Calculate/GraphsCalculatePreviewView.hpp"
#include "Canvas/CanvasViewport.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Shell/WorkspaceThemePreference.hpp"
#include "View/CanvasSceneView.hpp"
#include "support/CatalogCards.hpp"
#include "support/ManualFrameClock.hpp"

namespace graphs_calculate_catalog_view_tests {
namespace {

using zelvora::GraphsCalculateCatalogCache;

// Prepared on the first call and reused by later tests; being const, it cannot carry changes from
// one test to another.
const GraphsCalculateCatalogCache& cache() {
  static const GraphsCalculateCatalogCache prepared;
  return prepared;
}

struct CatalogFixture : testing::Test {
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  // The catalogue is given this state, so a page turn made in the view is read here.
  WorkspaceFeatureCatalogPageState paging;
  int closes = 0;
  // Declared after paging and closes, so the catalogue is destroyed before them.
  std::unique_ptr<GraphsCalculateCatalog> catalog;

  void make(QSize size, const GraphsCalculateCatalogCache& prepared = cache()) {
    catalog = std::make_unique<GraphsCalculateCatalog>([this] { ++closes; }, paging, prepared, clock);
    catalog->resize(size);
    catalog->show();
    QApplication::processEvents();
  }
  // Sent straight to the widget, so hovering does not depend on where the real pointer is.
  static void enter(QWidget& widget) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&widget, &event);
  }
  static void leave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
  }
};

TEST_F(CatalogFixture, LaysThePagesCardsOutAndPagesWithinTheCatalogue) {
  make({1199, 800});
  // An ASSERT, because the test indexes page 3 further down.
  ASSERT_EQ(catalog->pages().size(), 4u);
  std::vector<int> counts;
  // Only direct children are cards; a deeper search would also count the labels and drawings
  // inside them.
  for (auto* page : catalog->pages()) counts.push_back(int(page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size()));
  EXPECT_EQ(counts, (std::vector<int>{2, 2, 3, 2}));
  QWidget* traversal = catalog->card("traversal");
  ASSERT_NE(traversal, nullptr);
  // Widget widths are whole pixels, so a computed 460.5 can only be met to within half a pixel.
  EXPECT_NEAR(traversal->width(), 460.5, 0.5);
  EXPECT_EQ(traversal->height(), 240);
  EXPECT_EQ(traversal->accessibleName(), "Search, coming soon");
  EXPECT_NE(catalog->preview("planarity"), nullptr);

  // Paging stays within the pages; under reduced motion the pages stand at once.
  ZelvoraReducedMotion::setEnabled(true);
  catalog->changePage(-1);
  EXPECT_EQ(*paging.index, 0);
  // A step of 10 is cut to the last page, index 3.
  catalog->changePage(10);
  QApplication::processEvents();
  EXPECT_EQ(*paging.index, 3);
  EXPECT_EQ(catalog->position(), 3);
  EXPECT_EQ(catalog->pages()[3]->y(), 0);
  // Only the page in view takes the mouse; the one left behind lets clicks pass through.
  EXPECT_FALSE(catalog->pages()[3]->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(catalog->pages()[0]->testAttribute(Qt::WA_TransparentForMouseEvents));
  ZelvoraReducedMotion::setEnabled(false);

  // With motion the pages spring toward the new page.
  catalog->changePage(-1);
  QApplication::processEvents();
  // The events are served first so that the turn is under way; one frame a little later must then
  // find the position strictly between pages 3 and 2.
  clock->now += 0.05;
  clock->frame();
  EXPECT_GT(catalog->position(), 2);
  EXPECT_LT(catalog->position(), 3);
  // By time 1 the spring from 3 to 2 has come to rest.
  EXPECT_NEAR(GraphsCalculateCatalog::springPosition(3, 2, 1), 2, 1e-6);
}

TEST_F(CatalogFixture, TheArrowKeysPageWithinThePages) {
  make({1200, 800});
  QApplication::setActiveWindow(catalog.get());
  // Keys go to the window, not to a chosen widget, so the test also covers their delivery to
  // whatever should handle them.
  QTest::keyClick(catalog->windowHandle(), Qt::Key_Up);
  EXPECT_EQ(*paging.index, 0);
  QTest::keyClick(catalog->windowHandle(), Qt::Key_Down);
  QTest::keyClick(catalog->windowHandle(), Qt::Key_Down);
  EXPECT_EQ(*paging.index, 2);
  QTest::keyClick(catalog->windowHandle(), Qt::Key_Up);
  EXPECT_EQ(*paging.index, 1);
}

// A click on a page name reaches its rail button, which lies beside the current page's full-size
// slot: the slot used to take the click and the rail never paged.
TEST_F(CatalogFixture, AClickOnAPageNameTurnsToThatPage) {
  make({1200, 800});
  QApplication::setActiveWindow(catalog.get());
  const auto clickName = [&](int page) {
    // The button's centre is mapped to window coordinates and the click is sent to the window, so
    // hit testing picks the widget. A click sent to the button itself would succeed even with
    // another widget lying over it.
    QWidget* button = catalog->railButtons().at(std::size_t(page));
    QTest::mouseClick(catalog->windowHandle(), Qt::LeftButton, {}, button->mapTo(catalog.get(), button->rect().center()));
    QApplication::processEvents();
  };
  clickName(2);
  EXPECT_EQ(*paging.index, 2);
  clickName(0);
  EXPECT_EQ(*paging.index, 0);
}

// Titles are ink of the appearance the catalogue is shown in, also when it is made before it is
// placed in a dark screen (as the workspace does) and after the theme changes while it is open.
TEST_F(CatalogFixture, CardTitlesAreInkOfTheSchemeTheyAreShownIn) {
  // This test makes its own catalogue inside a parent screen, so the fixture's catalog member
  // stays empty.
  QWidget screen;
  screen.resize(1200, 800);
  screen.setPalette(WorkspaceThemePreference::schemePalette(true));
  // Made first and placed in the screen after, as the workspace does; the screen owns it.
  auto* shown = new GraphsCalculateCatalog([this] { ++closes; }, paging, cache(), clock);
  shown->setParent(&screen);
  shown->resize(screen.size());
  screen.show();
  // The colours are read from the screen itself, so the window has to be exposed before the grab.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
  QApplication::processEvents();
  QLabel* title = nullptr;
  for (QLabel* label : shown->card("traversal")->findChildren<QLabel*>())
    if (label->text() == "Search") title = label;
  ASSERT_NE(title, nullptr);
  // The share of the title's pixels that are light (dark-theme ink) or dark (light-theme ink).
  const auto inkShare = [&](bool light) {
    const QImage image = screen.screen()->grabWindow(screen.winId()).toImage();
    const double scale = screen.devicePixelRatioF();
    // The grabbed image is in device pixels while widget geometry is not: at a ratio of 2 a 50 x
    // 20 title covers 100 x 40 pixels of the image.
    const QRect area(title->mapTo(&screen, QPoint(0, 0)) * scale, title->size() * scale);
    int inked = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const int value = qGray(image.pixel(x, y));
        // Greys from 60 to 180 count for neither ink, so mid-tones such as softened letter edges
        // cannot satisfy either check.
        if (light ? value > 180 : value < 60) ++inked;
      }
    return double(inked) / (area.width() * area.height());
  };
  // Letters cover little of a label's area, so a small share is enough: over 80 pixels of a 4000
  // pixel area.
  EXPECT_GT(inkShare(true), 0.02) << "no light title on the dark card";
  screen.setPalette(WorkspaceThemePreference::schemePalette(false));
  // Two passes, as handling the palette change may post further updates that must be drawn before
  // the next grab.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_GT(inkShare(false), 0.02) << "no dark title on the light card";
}

TEST_F(CatalogFixture, KeepsTheNewestHoverAndClosesOnEscape) {
  make({1400, 900});
  QWidget& search = *catalog->card("traversal");
  QWidget& path = *catalog->card("shortest-path");
  // The second card is entered before the first is left. The late leave must not clear the newer
  // hover; only leaving the hovered card itself does.
  enter(search);
  enter(path);
  leave(search);
  EXPECT_EQ(catalog->hoveredCard(), "shortest-path");
  leave(path);
  EXPECT_FALSE(catalog->hoveredCard());

  QTest::keyClick(catalog.get(), Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
  // The button reports through the same callback as Escape, and the catalogue stays usable because
  // closing is left to that callback.
  QTest::mouseClick(&catalog->closeButton(), Qt::LeftButton);
  EXPECT_EQ(closes, 2);
}

TEST_F(CatalogFixture, ACatalogueThatCouldNotBePreparedShowsItsReason) {
  // Data that cannot be decoded does not throw here: the cache keeps the reason in error, and the
  // catalogue shows it in place of pages.
  const GraphsCalculateCatalogCache broken("[]", "{\"a\": 1}");
  make({900, 700}, broken);
  ASSERT_NE(catalog->errorLabel(), nullptr);
  EXPECT_EQ(catalog->errorLabel()->text().toStdString(), *broken.error);
  EXPECT_TRUE(catalog->pages().empty());
}

// Covers one preview from rest, through a hover pass, back to rest. Frames are rendered at chosen
// points, and the ends of the moving graph are compared with the two still drawings.
TEST(GraphsCalculatePreviewView, PlacesTwoDrawingsAndPlaysOnePassOnHover) {
  const auto& prepared = cache();
  const auto& planarity = prepared.snapshots.at("planarity");
  const auto* card = &zelvora::testing::cardNamed(prepared.pages, "planarity");
  auto clock = std::make_shared<ManualFrameClock>();
  QWidget window;
  auto* preview = new GraphsCalculatePreviewView(clock, &window);
  preview->setGeometry(0, 0, 236, 150);
  window.show();
  const auto style = GraphsCalculateCatalog::previewStyle(false);
  // Going by the calls below, the fourth argument is reduced motion and the fifth is hovering.
  preview->configure(*card, planarity, style, false, false, std::nullopt, 2);
  ASSERT_EQ(preview->painters().size(), 2u);
  EXPECT_EQ(preview->painters()[0]->geometry().left(), 0);
  // The width of 236 splits into 100 for each drawing and 36 between them, so the second starts at
  // 136; the arrow sits in the gap, 6 past the first.
  EXPECT_EQ(preview->painters()[1]->geometry().left(), 136);
  EXPECT_EQ(preview->arrow().geometry().left(), 106);
  EXPECT_TRUE(preview->arrow().isVisible());

  preview->configure(*card, planarity, style, false, true, std::nullopt, 2);
  ASSERT_TRUE(preview->isRunning());
  for (const auto& [t, ring] : std::vector<std::pair<double, std::optional<double>>>{
           {0.3, 1}, {0.33, 0}, {0.4, 1}, {0.45, 0}, {0.55, 1}, {0.7, std::nullopt}}) {
    preview->renderFrame(t);
    // The ring blinks on and off three times between these points. No value means that there is no
    // ring at all, which differs from a ring at opacity 0.
    EXPECT_EQ(preview->ringOpacity(), ring) << t;
  }
  EXPECT_TRUE(preview->morphPainter().isVisible());
  // While the moving graph is shown, the still drawing is hidden so that the two do not overlap.
  EXPECT_EQ(preview->painterOpacity(0), 0);
  // Leaving does not end the pass; its end restores both drawings.
  preview->configure(*card, planarity, style, false, false, std::nullopt, 2);
  clock->now += 1.95;
  // Time alone changes nothing; the pass ends when a frame sees that it has run out.
  clock->frame();
  EXPECT_FALSE(preview->isRunning());
  EXPECT_EQ(preview->painterOpacity(0), 1);
  EXPECT_EQ(preview->painterOpacity(1), 1);
  EXPECT_FALSE(preview->morphPainter().isVisible());

  // Under reduced motion hovering starts nothing.
  preview->configure(*card, planarity, style, true, true, std::nullopt, 2);
  EXPECT_FALSE(preview->isRunning());

  // The moving graph starts on the left drawing's nodes and ends on the right one's.
  const QSizeF bounds(236, 150);
  for (const double p : {0.0, 1.0}) {
    const auto moving = GraphsCalculatePreviewView::movingGraph(planarity[0], planarity[1], bounds, p);
    ASSERT_TRUE(moving);
    // The moving graph is fitted to the full 236 x 150 area and each still drawing to its own 100
    // x 150, so both are converted to view points before comparing.
    const CanvasViewport view(moving->bounds, {bounds.width(), bounds.height()});
    // p is exactly 0 or 1 here, so it doubles as the index of the drawing to compare with.
    const int slot = int(p);
    const auto& target = planarity[slot];
    const CanvasViewport drawn(target.bounds, {100, 150});
    // Nodes are matched by position in the list, so both drawings must hold them in the same
    // order.
    for (std::size_t k = 0; k < moving->nodes.size(); ++k) {
      const auto at = view.viewPoint({moving->nodes[k].x, moving->nodes[k].y});
      const auto expected = drawn.viewPoint({target.nodes[k].x, target.nodes[k].y});
      // For the right drawing, slot 1, the expected x moves by 136, where its area begins; for
      // slot 0 nothing is added.
      EXPECT_NEAR(at.x, expected.x + 136 * slot, 1e-9);
      EXPECT_NEAR(at.y, expected.y, 1e-9);
    }
  }
}

}  // namespace
}  // namespace graphs_calculate_catalog_view_tests
