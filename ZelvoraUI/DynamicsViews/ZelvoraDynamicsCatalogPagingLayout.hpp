#pragma once
// The calculator catalogue's vertical pager: the pages stacked one stride apart around a
// fractional page position (the page at the position sits at the top), the rail of page names at
// its left edge, vertically centred, and a marker beside the rail that slides with the position.

#include <optional>
#include <vector>

#include <QRectF>
#include <QSizeF>

class QWidget;

struct ZelvoraDynamicsCatalogPagingLayout {
  static constexpr double lineHeight = 13.824;

  // Fractional while animating; 0 is the first page.
  double position = 0;
  QSizeF containerSize;
  int pageCount = 0;
  double stride = 0;
  double railLeft = 0;

  struct Placement {
    std::vector<QRectF> pages;
    QRectF rail;
    // The marker's trailing edge, vertically centred on it.
    QPointF markerTrailingCentre;
  };

  QSizeF sizeThatFits() const { return containerSize; }
  // Nothing when the subviews are not the pages, the rail and the marker.
  std::optional<Placement> placement(const QRectF& bounds, std::size_t subviewCount, QSizeF railSize) const;
  // Places the pages, the rail and the marker (in that order) at their ideal sizes.
  void placeSubviews(const QRectF& bounds, const std::vector<QWidget*>& subviews) const;
};
