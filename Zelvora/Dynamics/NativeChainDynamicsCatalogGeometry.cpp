/*
 * Derives the catalogue's measures from the available area and the number of cards per section.
 * make() fixes the width and card size first, then takes the tallest section to set one stride for
 * all sections. cardCentre() and pageSize() work from those stored values.
 */
#include "Dynamics/NativeChainDynamicsCatalogGeometry.hpp"

#include <algorithm>

namespace {

double rowsHeight(double cardHeight, int rows) {
  // Gaps lie between rows, so 3 rows have 2 gaps and 0 rows have none.
  return std::max(0.0, cardHeight * rows + std::max(rows - 1, 0) * NativeChainDynamicsCatalogGeometry::gap);
}

}  // namespace

NativeChainDynamicsCatalogGeometry NativeChainDynamicsCatalogGeometry::make(QSizeF area,
                                                                            const std::vector<std::size_t>& sectionCardCounts) {
  NativeChainDynamicsCatalogGeometry geometry;
  const double w = area.width();
  const double h = area.height();
  geometry.area = area;
  geometry.wide = w >= wideWidth;
  // An area 1000 wide gives 740; one 2000 wide is capped at 1459.
  geometry.catalogWidth = std::clamp(w - 260, 0.0, 1459.0);
  const double cardWidth = geometry.wide ? std::max(0.0, (geometry.catalogWidth - 2 * gap) / 3)
                                         : std::max(0.0, (geometry.catalogWidth - gap) / 2);
  geometry.cardSize = {cardWidth, geometry.wide ? cardWidth * 10 / 17 : 240};
  for (const std::size_t count : sectionCardCounts) geometry.maxRows = std::max(geometry.maxRows, rows(count, geometry.wide));
  // A stride is at least the area's height, so short sections still fill the view.
  geometry.stride = std::max(rowsHeight(geometry.cardSize.height(), geometry.maxRows), h) + 36;
  geometry.railLeft = (w - std::clamp(w - 48, 0.0, 1743.0)) * 0.5;
  return geometry;
}

int NativeChainDynamicsCatalogGeometry::rows(std::size_t count, bool wide) {
  // Starting at -1 makes an empty section count 0 rows.
  int last = -1;
  for (const auto& position : zelvora::ChainDynamicsCatalogGeometry::positions(count, wide)) last = std::max(last, position.row);
  return last + 1;
}

QPointF NativeChainDynamicsCatalogGeometry::cardCentre(const zelvora::ChainDynamicsCatalogPosition& position) const {
  const double width = cardSize.width();
  const double height = cardSize.height();
  // In the wide layout a column is half a card step, so column 2 lies one full card and gap to the
  // right of column 0.
  const double columnStep = wide ? (width + gap) / 2 : width + gap;
  return {width / 2 + position.column * columnStep, height / 2 + position.row * (height + gap)};
}

QSizeF NativeChainDynamicsCatalogGeometry::pageSize(int rows) const {
  return {catalogWidth, rowsHeight(cardSize.height(), rows)};
}
