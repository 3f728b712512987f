#include "ChainPanels/ChainPanelLabel.hpp"

#include <QPainter>

bool ChainPanelLabel::drawsOneLine() const {
  const QString& shown = text();
  constexpr Qt::TextInteractionFlags drawnByItsControl =
      Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
  return textFormat() == Qt::PlainText && !wordWrap() && frameShape() == QFrame::NoFrame && pixmap().isNull() && movie() == nullptr &&
         buddy() == nullptr && alignment() == (Qt::AlignLeft | Qt::AlignVCenter) && indent() <= 0 &&
         layoutDirection() == Qt::LeftToRight && !(textInteractionFlags() & drawnByItsControl) && !shown.contains('\t') &&
         !shown.contains('\n') && !shown.contains(QChar::LineSeparator) && !shown.isRightToLeft();
}

void ChainPanelLabel::paintEvent(QPaintEvent* event) {
  if (!drawsOneLine()) {
    QLabel::paintEvent(event);
    return;
  }
  if (line_.text() != text() || line_.font() != font()) line_ = ChainPanelLine(text(), font());
  QPainter painter(this);
  const int m = margin();
  line_.draw(painter, contentsRect().adjusted(m, m, -m, -m), *this, foregroundRole());
}
