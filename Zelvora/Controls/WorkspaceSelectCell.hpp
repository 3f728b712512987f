#pragma once
// What draws a select's title: Helvetica at the appearance's size in ink, inset from both edges,
// its baseline on a line box centred in the field and snapped to a sixty-fourth of a device pixel.
// No bezel and no arrow: the field around it draws those.

#include "Controls/WorkspaceSelectAppearance.hpp"

#include <QFont>
#include <QRectF>

#include <optional>

class QPainter;

struct WorkspaceSelectCell {
  WorkspaceSelectAppearance selectAppearance = WorkspaceSelectAppearance::field();
  double sourceDisplayScale = 1;

  // The title font at the appearance's size, made again only when that size changes.
  const QFont& titleFont();
  QRectF titleRectForBounds(const QRectF& bounds) const;
  // Draws `title` in `frame` in `color`; returns the rectangle the text was laid in.
  QRectF drawTitle(QPainter& painter, const QString& title, const QRectF& frame, const QColor& color);

 private:
  std::optional<QFont> titleFont_;
  double titleFontSize_ = 0;
  double titleBaseline_ = 0;
};
