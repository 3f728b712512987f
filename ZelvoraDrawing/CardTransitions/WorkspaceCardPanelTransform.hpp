#pragma once
// How the panel grows out of the card: at progress 0 a panel laid out at `to` covers exactly
// `from`, at 1 it is at rest. The scale is about the panel's top-left corner.

#include <QRectF>
#include <QTransform>

#include <optional>

struct WorkspaceCardPanelTransform {
  std::optional<QRectF> from;
  std::optional<QRectF> to;
  double progress = 1;

  double scaleX() const;
  double scaleY() const;
  double offsetX() const;
  double offsetY() const;
  // The transform of the panel's content in its own coordinates: scale, then offset. Identity
  // without both rectangles or for a `to` without area.
  QTransform transform() const;

 private:
  bool applies() const { return from && to && to->width() > 0 && to->height() > 0; }
};
