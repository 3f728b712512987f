/*
 * The geometry is computed first from plain numbers and then applied to the widgets, which must
 * arrive as the pages, the rail and the marker. Pages take the full size of the bounds; the rail
 * and marker take their size hints.
 */
#include "ZelvoraDynamicsCatalogPagingLayout.hpp"

#include <QWidget>

std::optional<ZelvoraDynamicsCatalogPagingLayout::Placement>
ZelvoraDynamicsCatalogPagingLayout::placement(const QRectF& bounds, std::size_t subviewCount, QSizeF railSize) const {
  // The sign is tested first because casting a negative count to an unsigned type would wrap. With
  // stride 600 and position 0.5, page 0 then lands at −300 and page 1 at 300.
  if (pageCount < 0 || subviewCount != static_cast<std::size_t>(pageCount) + 2) return std::nullopt;
  Placement placed;
  for (int page = 0; page < pageCount; ++page)
    placed.pages.emplace_back(bounds.left(), bounds.top() + stride * (page - position), bounds.width(), bounds.height());
  const double railTop = bounds.center().y() - railSize.height() / 2;
  placed.rail = QRectF(QPointF(bounds.left() + railLeft, railTop), railSize);
  // One page moves the marker by 13.824 + 14 = 27.824, which the rail's rows must match.
  placed.markerTrailingCentre =
      QPointF(bounds.left() + railLeft - 6, railTop + lineHeight / 2 + position * (lineHeight + 14));
  return placed;
}

void ZelvoraDynamicsCatalogPagingLayout::placeSubviews(const QRectF& bounds, const std::vector<QWidget*>& subviews) const {
  const QSizeF railSize = subviews.size() >= 2 ? QSizeF(subviews[subviews.size() - 2]->sizeHint()) : QSizeF();
  const auto placed = placement(bounds, subviews.size(), railSize);
  if (!placed) return;
  for (std::size_t page = 0; page < placed->pages.size(); ++page) subviews[page]->setGeometry(placed->pages[page].toRect());
  subviews[subviews.size() - 2]->setGeometry(placed->rail.toRect());
  QWidget* marker = subviews.back();
  const QSizeF markerSize = marker->sizeHint();
  marker->setGeometry(QRectF(placed->markerTrailingCentre - QPointF(markerSize.width(), markerSize.height() / 2), markerSize)
                          .toRect());
}
