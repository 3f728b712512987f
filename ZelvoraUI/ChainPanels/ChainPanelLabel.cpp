/*
 * Paints a label either from a kept one-line layout or through QLabel, deciding anew at each
 * paint. The ordinary paint and the paint ahead share one drawing routine and one cached line, so
 * a line laid out ahead is reused when the label is first shown.
 */
#include "ChainPanels/ChainPanelLabel.hpp"

#include <QEvent>
#include <QPainter>
#include <QPicture>

bool ChainPanelLabel::drawsOneLine() const {
  const QString& shown = text();
  constexpr Qt::TextInteractionFlags drawnByItsControl =
      Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
  // A negative indent, QLabel's default, adds nothing without a frame, so it passes; a positive
  // one would shift the text and goes to QLabel.
  return textFormat() == Qt::PlainText && !wordWrap() && frameShape() == QFrame::NoFrame && pixmap().isNull() && picture().isNull() && movie() == nullptr &&
         buddy() == nullptr && alignment() == (Qt::AlignLeft | Qt::AlignVCenter) && indent() <= 0 &&
         layoutDirection() == Qt::LeftToRight && !(textInteractionFlags() & drawnByItsControl) && !shown.contains('\t') &&
         !shown.contains('\n') && !shown.contains('\r') && !shown.contains(QChar::LineSeparator) && !shown.contains(QChar(0x9c)) &&
         !shown.isRightToLeft() && ChainPanelLine::drawnFromLayout(*this);
}

void ChainPanelLabel::changeEvent(QEvent* event) {
  // A new font, or the same font at another screen's resolution, is laid out anew.
  if (event->type() == QEvent::FontChange) line_ = ChainPanelLine();
  QLabel::changeEvent(event);
}

void ChainPanelLabel::paintEvent(QPaintEvent* event) {
  if (!drawsOneLine()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawLine(painter);
}

void ChainPanelLabel::paintAhead(QPainter& painter) {
  if (paintsAhead()) drawLine(painter);
}

void ChainPanelLabel::drawLine(QPainter& painter) {
  // Text and font are compared here, at drawing time, so a changed text needs no hook of its own:
  // the next draw sees the difference and lays the line out again.
  if (line_.text() != text() || line_.font() != font()) line_ = ChainPanelLine(text(), font());
  const int m = margin();
  line_.draw(painter, contentsRect().adjusted(m, m, -m, -m), *this, foregroundRole());
}
