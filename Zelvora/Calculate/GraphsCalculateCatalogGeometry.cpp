/*
 * Derives all card and page measures from one container size in the constructor; the other methods
 * only combine those measures into frames, card centres and the pager's layout.
 */
#include "Calculate/GraphsCalculateCatalogGeometry.hpp"

#include <algorithm>

// Initialisers run in declaration order, each reading earlier ones. A width of 1000 gives content
// 740 and cards (740 - 18) / 2 = 361 wide.
GraphsCalculateCatalogGeometry::GraphsCalculateCatalogGeometry(QSizeF size)
    : container(size),
      contentWidth(std::clamp(size.width() - 260, 0.0, 1459.0)),
      wide(size.width() >= 1200),
      cardWidth(std::max(wide ? (contentWidth - 2 * gap) / 3 : (contentWidth - gap) / 2, 0.0)),
      cardHeight(wide ? cardWidth * 10 / 17 : 240),
      pageContentHeight(2 * cardHeight + gap) {}

QSizeF GraphsCalculateCatalogGeometry::pageFrameSize(int cardCount) const {
  return {contentWidth, cardCount > 2 ? pageContentHeight : cardHeight};
}

QPointF GraphsCalculateCatalogGeometry::cardCentre(int index, int count) const {
  const double column = cardWidth + gap;
  const double y = cardHeight / 2 + (cardHeight + gap) * (index / 2);
  if (!wide) return {cardWidth / 2 + column * (index % 2), y};
  if (count == 3 && index == 2) return {cardWidth / 2 + column, y};
  // Two cards leave one of the three columns free, so both shift by half a column: centres lie 0.5
  // and 1.5 columns past cardWidth / 2.
  return {cardWidth / 2 + column * (2 * (index % 2) + 1) / 2, y};
}

ZelvoraDynamicsCatalogPagingLayout GraphsCalculateCatalogGeometry::paging(double position, int pageCount) const {
  ZelvoraDynamicsCatalogPagingLayout layout;
  layout.position = position;
  layout.containerSize = container;
  layout.pageCount = pageCount;
  layout.stride = std::max(pageContentHeight, container.height()) + 36;
  const double railSpan = std::min(std::max(container.width() - 48, 0.0), 1743.0);
  layout.railLeft = (container.width() - railSpan) * 0.5;
  return layout;
}
