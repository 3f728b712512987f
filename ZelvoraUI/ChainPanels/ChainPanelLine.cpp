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

void ChainPanelLine::draw(QPainter& painter, const QRect& rect, const QWidget& widget, QPalette::ColorRole role) const {
  if (text_.isEmpty()) return;
  QStyleOption option;
  option.initFrom(&widget);
  QStyle* style = widget.style();
  const QPen pen = painter.pen();
  const QFont font = painter.font();
  // The application's style leaves a label's text to Fusion beneath it.
  const QStyle* drawing = style;
  if (const auto* application = dynamic_cast<const ZelvoraOverlayScrollBarStyle*>(drawing)) drawing = application->baseStyle();
  if (drawing->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {
    // Fusion draws a label's text in the role's brush, enabled or not: the same glyphs at the same
    // place, from the kept layout.
    painter.setPen(QPen(option.palette.brush(role), pen.widthF()));
    painter.setFont(font_);
    painter.drawStaticText(QPointF(rect.x(), rect.y() + (rect.height() - height_) / 2), laidOut_);
  } else {
    painter.setFont(font_);
    style->drawItemText(&painter, rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs, option.palette, widget.isEnabled(), text_,
                        role);
  }
  painter.setPen(pen);
  painter.setFont(font);
}
