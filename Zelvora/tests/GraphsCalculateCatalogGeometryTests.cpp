/*
 * Pins the catalogue's layout arithmetic, its page index and the card size that previews look up,
 * with no catalogue on screen. The geometry is computed from a size alone, so the numbers can be
 * checked by hand; the card size test needs real widgets, because the lookup goes through a
 * widget's parents and changes arrive as events.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "Calculate/GraphsCalculateCatalogGeometry.hpp"
#include "Calculate/WorkspaceFeatureCatalogCardSize.hpp"
#include "Calculate/WorkspaceFeatureCatalogPageState.hpp"
#include "Environment/WorkspaceEnvironment.hpp"

namespace graphs_calculate_catalog_geometry_tests {
namespace {

TEST(GraphsCalculateCatalogGeometry, SizesCardsForNarrowAndWideCatalogues) {
  const GraphsCalculateCatalogGeometry narrow(QSizeF(1199, 800));
  // The content is 260 narrower than the screen. Two cards with a gap of 18 share it: (939 - 18) /
  // 2 = 460.5, and two rows take 240 + 18 + 240 = 498.
  EXPECT_EQ(narrow.contentWidth, 939);
  EXPECT_FALSE(narrow.wide);
  EXPECT_EQ(narrow.cardSize(), QSizeF(460.5, 240));
  EXPECT_EQ(narrow.pageFrameSize(3), QSizeF(939, 498));
  EXPECT_EQ(narrow.pageFrameSize(2), QSizeF(939, 240));
  // The third card sits under the first.
  EXPECT_EQ(narrow.cardCentre(1, 3), QPointF(460.5 / 2 + 478.5, 120));
  EXPECT_EQ(narrow.cardCentre(2, 3), QPointF(460.5 / 2, 120 + 258));

  const GraphsCalculateCatalogGeometry wide(QSizeF(1200, 800));
  // 1200 is the first wide width. Three cards and two gaps fill the content: (940 - 36) / 3 =
  // 301.333.
  EXPECT_TRUE(wide.wide);
  EXPECT_NEAR(wide.cardWidth, 301.333, 1e-3);
  EXPECT_NEAR(wide.cardHeight, 177.255, 1e-3);
  // Two columns centred in three; a third card centred under them.
  const double column = wide.cardWidth + 18;
  // With four cards each row holds two, shifted right by half a column to sit centred in the space
  // of three.
  EXPECT_DOUBLE_EQ(wide.cardCentre(0, 4).x(), wide.cardWidth / 2 + column / 2);
  EXPECT_DOUBLE_EQ(wide.cardCentre(1, 4).x(), wide.cardWidth / 2 + column * 1.5);
  EXPECT_DOUBLE_EQ(wide.cardCentre(2, 3).x(), wide.cardWidth / 2 + column);
  EXPECT_DOUBLE_EQ(wide.cardCentre(2, 4).x(), wide.cardCentre(0, 4).x());

  const GraphsCalculateCatalogGeometry tiny(QSizeF(200, 300));
  // 200 - 260 would be negative; widths stop at 0.
  EXPECT_EQ(tiny.contentWidth, 0);
  EXPECT_EQ(tiny.cardWidth, 0);
}

TEST(GraphsCalculateCatalogGeometry, CentresTheRailOnlyPastItsWidestSpan) {
  // 2000 - 260 would be 1740, but the content stops growing at 1459.
  EXPECT_EQ(GraphsCalculateCatalogGeometry(QSizeF(2000, 900)).contentWidth, 1459);
  // (2000 - 1743) / 2 = 128.5. The same sum gives 24 at width 1791, and 24 is also the floor for
  // narrower screens.
  EXPECT_EQ(GraphsCalculateCatalogGeometry(QSizeF(2000, 900)).paging(0, 4).railLeft, 128.5);
  EXPECT_EQ(GraphsCalculateCatalogGeometry(QSizeF(1791, 900)).paging(0, 4).railLeft, 24);
  EXPECT_EQ(GraphsCalculateCatalogGeometry(QSizeF(48, 900)).paging(0, 4).railLeft, 24);
  // The stride is a screen, or two rows of cards when they are taller, and a margin.
  EXPECT_EQ(GraphsCalculateCatalogGeometry(QSizeF(1199, 400)).paging(1.5, 4).stride, 498 + 36);
  // Here the screen is taller than the 498 of two rows, so the stride is 800 + 36.
  EXPECT_EQ(GraphsCalculateCatalogGeometry(QSizeF(1199, 800)).paging(1.5, 4).stride, 836);
}

TEST(WorkspaceFeatureCatalogPageState, PagesWithinTheCatalogue) {
  WorkspaceFeatureCatalogPageState paging;
  EXPECT_EQ(*paging.index, 0);
  paging.changePage(-1, 4);
  EXPECT_EQ(*paging.index, 0);
  paging.changePage(+1, 4);
  // From page 1 a step of 5 stops at 3, the last of four pages.
  paging.changePage(+5, 4);
  EXPECT_EQ(*paging.index, 3);
  paging.changePage(+1, 4);
  EXPECT_EQ(*paging.index, 3);
  // With no pages the index falls back to 0, not to -1.
  paging.changePage(+1, 0);
  EXPECT_EQ(*paging.index, 0);
}

struct EnvironmentCounter : QWidget {
  using QWidget::QWidget;
  int changes = 0;
  // Counts the change and still passes the event on, so the widget's normal handling is kept.
  bool event(QEvent* event) override {
    if (event->type() == WorkspaceEnvironment::Change::type()) ++changes;
    return QWidget::event(event);
  }
};

TEST(WorkspaceFeatureCatalogCardSize, ReachesThePreviewsInsideACardOnly) {
  QWidget card;
  auto* preview = new EnvironmentCounter(&card);
  QWidget outside;
  EXPECT_EQ(WorkspaceFeatureCatalogCardSize::of(preview), std::nullopt);
  WorkspaceFeatureCatalogCardSize::set(&card, QSizeF(460.5, 240));
  EXPECT_EQ(WorkspaceFeatureCatalogCardSize::of(preview), QSizeF(460.5, 240));
  EXPECT_EQ(WorkspaceFeatureCatalogCardSize::of(&outside), std::nullopt);
  // Read after the first set, so the check shows that setting an equal size again notifies nobody.
  const int heard = preview->changes;
  WorkspaceFeatureCatalogCardSize::set(&card, QSizeF(460.5, 240));
  EXPECT_EQ(preview->changes, heard);
}

}  // namespace
}  // namespace graphs_calculate_catalog_geometry_tests
