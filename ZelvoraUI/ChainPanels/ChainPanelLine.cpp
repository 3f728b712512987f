#include "ChainPanels/ChainPanelLine.hpp"

#include "Kit/ZelvoraOverlayScrollBarStyle.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QStyle>
#include <QStyleOption>
#include <QTransform>
#include <QWidget>

ChainPanelLine::ChainPanelLine(const QString& text, const QFont& font) : text_(text), font_(font), laidOut_(text) {
  laidOut_.setTextFormat(Qt::PlainText);
  laidOut_.prepare(QTransform(), font_);
  const QFontMetricsF metrics(font_);
  height_ = metrics.ascent() + metrics.descent();
}

bool ChainPanelLine::drawnFromLayout(const QWidget& widget) {
  // The application's style leaves a label's text to Fusion beneath it (it draws no text itself).
  const QStyle* style = widget.style();
  if (const auto* application = dynamic_cast<const ZelvoraOverlayScrollBarStyle*>(style)) style = application->baseStyle();
  return style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

void ChainPanelLine::draw(QPainter& painter, const QRect& rect, const QWidget& widget, QPalette::ColorRole role) const {
  if (text_.isEmpty()) return;
  QStyleOption option;
  option.initFrom(&widget);
  painter.save();
  painter.setFont(font_);
  if (drawnFromLayout(widget)) {
    // Fusion draws a label's text in the role's brush, enabled or not: the same glyphs at the same
    // place, from the kept layout, clipped to the rectangle as a label's text is when it passes it.
    painter.setPen(QPen(option.palette.brush(role), painter.pen().widthF()));
    const QPointF at(rect.x(), rect.y() + (rect.height() - height_) / 2);
    if (!QRectF(rect).contains(QRectF(at, QSizeF(laidOut_.size().width(), height_)))) painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawStaticText(at, laidOut_);
  } else {
    widget.style()->drawItemText(&painter, rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextForceLeftToRight,
                                 option.palette, widget.isEnabled(), text_, role);
  }
  painter.restore();
}
