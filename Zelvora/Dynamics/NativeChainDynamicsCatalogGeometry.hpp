#pragma once
// Where the dynamics catalogue puts things in an area of W × H points: the card size (three card
// columns from 1200 points, else two), each card's centre on its section's page, each page's
// frame, the stride between stacked pages and the left edge of the section rail. Pure.

#include <QPointF>
#include <QSizeF>

#include <cstddef>
#include <vector>

#include "ChainDynamicsCatalogGeometry.hpp"

struct NativeChainDynamicsCatalogGeometry {
  static constexpr double wideWidth = 1200;
  static constexpr double gap = 18;
  static constexpr double railLineHeight = 13.824;

  QSizeF area;
  bool wide = false;
  // The width the cards of a page share.
  double catalogWidth = 0;
  QSizeF cardSize;
  // The most rows any section has.
  int maxRows = 0;
  double stride = 0;
  double railLeft = 0;

  // `sectionCardCounts`: how many cards each section holds, in section order.
  static NativeChainDynamicsCatalogGeometry make(QSizeF area, const std::vector<std::size_t>& sectionCardCounts);

  // Rows of a section of `count` cards: its largest row + 1, 0 when empty.
  static int rows(std::size_t count, bool wide);
  // A card's centre within its page (half-step columns when wide).
  QPointF cardCentre(const zelvora::ChainDynamicsCatalogPosition& position) const;
  // The frame size of a page of `rows` rows; its centre is pageCentre().
  QSizeF pageSize(int rows) const;
  QPointF pageCentre() const { return {area.width() / 2 + 5, area.height() / 2}; }
};
