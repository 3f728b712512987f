/*
 * Draws a problem's progress as one word inside a capsule. The word is chosen once, in the
 * constructor, and both the size and the painting use it, so a changed record needs a new badge.
 */
#include "Learning/ProblemProgressBadge.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "Kit/ZelvoraPalette.hpp"
#include "Learning/LearningLayout.hpp"
#include "Learning/ProblemProgressPresentation.hpp"

ProblemProgressBadge::ProblemProgressBadge(std::optional<zelvora::ProblemProgressRecord> record, std::string answerType,
                                           QWidget* parent)
    : QWidget(parent), text_(QString::fromStdString(ProblemProgressPresentation::badgeLabel(record, answerType))) {
  setFont(ZelvoraPalette::font(13));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(text_);
}

QSize ProblemProgressBadge::sizeHint() const {
  const QFontMetricsF metrics(font());
  // Rounded up so the text is not cut: a word 50.3 wide gives 71. The 20 and 12 are twice the
  // insets in paintEvent().
  return {int(std::ceil(metrics.horizontalAdvance(text_) + 20)), int(std::ceil(metrics.height() + 12))};
}

void ProblemProgressBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  LearningLayout::strokeInside(painter, QRectF(rect()), height() / 2.0, ZelvoraPalette::border().resolve(this));
  painter.setPen(ZelvoraPalette::nsSecondaryInk().resolve(this));
  painter.drawText(QRectF(rect()).adjusted(10, 6, -10, -6), Qt::AlignCenter | Qt::TextSingleLine, text_);
}
