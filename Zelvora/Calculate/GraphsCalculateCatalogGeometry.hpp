#pragma once
// Where the graphs algorithm catalogue puts its pages and cards in a W x H area: pages of up to
// four cards in two columns and two rows, 18 points apart; from 1200 points wide the cards take a
// third of the content width each and keep a 17:10 shape, the two columns centred, and a third
// card is centred under the first row.

#include <QPointF>
#include <QSizeF>

#include "DynamicsViews/ZelvoraDynamicsCatalogPagingLayout.hpp"

struct GraphsCalculateCatalogGeometry {
  static constexpr double gap = 18;

  explicit GraphsCalculateCatalogGeometry(QSizeF container);

  QSizeF container;
  double contentWidth = 0;
  bool wide = false;
  double cardWidth = 0;
  double cardHeight = 0;
  // Two rows of cards and the gap between them.
  double pageContentHeight = 0;

  QSizeF cardSize() const { return {cardWidth, cardHeight}; }
  // The card stack of a page: the content width, and two rows high only for more than two cards.
  QSizeF pageFrameSize(int cardCount) const;
  // The centre of card `index` of a page of `count` cards within the page's card stack.
  QPointF cardCentre(int index, int count) const;
  // The centre of a page's card stack within its full-size slot.
  QPointF pageCentre() const { return {container.width() / 2 + 5, container.height() / 2}; }
  // The pager's record at a (fractional) page position.
  ZelvoraDynamicsCatalogPagingLayout paging(double position, int pageCount) const;
};
