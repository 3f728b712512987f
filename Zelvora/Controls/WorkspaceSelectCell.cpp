/*
 * Lays out and draws a single-line title. The caller gets the area between the insets from
 * titleRectForBounds and passes it to drawTitle, which sets the text on the baseline of a measured
 * line box. titleFont has to run before titleBaseline_ is read, because it refreshes font and
 * ascent together.
 */
#include "Controls/WorkspaceSelectCell.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLineBox.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

const QFont& WorkspaceSelectCell::titleFont() {
  if (!titleFont_ || titleFontSize_ != selectAppearance.fontSize) {
    titleFont_ = ZelvoraPalette::font(selectAppearance.fontSize);
    titleFontSize_ = selectAppearance.fontSize;
    titleBaseline_ = QFontMetricsF(*titleFont_).ascent();
  }
  return *titleFont_;
}

QRectF WorkspaceSelectCell::titleRectForBounds(const QRectF& bounds) const {
  const auto& look = selectAppearance;
  // With insets 12 and 41, a width of 200 leaves 147; a width of 40 gives 0 instead of a negative
  // width.
  return {bounds.x() + look.leadingInset, bounds.y(),
          std::max(bounds.width() - look.leadingInset - look.trailingInset, 0.0), bounds.height()};
}

QRectF WorkspaceSelectCell::drawTitle(QPainter& painter, const QString& title, const QRectF& frame, const QColor& color) {
  const QFont& font = titleFont();
  const QFontMetricsF metrics(font);
  const auto box = ZelvoraWorkspaceTextLineBox::measure(QStringLiteral("Helvetica"), selectAppearance.lineHeight,
                                                        selectAppearance.fontSize, QFont::Normal, sourceDisplayScale);
  const double baseline = box.baselineOffset(frame.height());
  const QRectF text(frame.x(), frame.y() + baseline - titleBaseline_, frame.width(), metrics.height());
  painter.save();
  painter.setFont(font);
  painter.setPen(color);
  // The text is neither wrapped nor elided, so the clip is what cuts off a long title.
  painter.setClipRect(frame);
  painter.drawText(QPointF(text.x(), frame.y() + baseline), title);
  painter.restore();
  return text;
}
