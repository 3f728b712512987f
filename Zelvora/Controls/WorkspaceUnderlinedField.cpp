/*
 * Stacks a field above bottom padding and paints the underline on the wrapper itself, in a colour
 * chosen by setFocused(), which the owner has to call.
 */
#include "Controls/WorkspaceUnderlinedField.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QPainter>
#include <QVBoxLayout>

WorkspaceUnderlinedField::WorkspaceUnderlinedField(QWidget* field, int bottomPadding, QWidget* parent)
    : QWidget(parent), field_(field) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, bottomPadding);
  layout->setSpacing(0);
  layout->addWidget(field);
}

void WorkspaceUnderlinedField::setFocused(bool focused) {
  focused_ = focused;
  update();
}

QColor WorkspaceUnderlinedField::underlineColor() const {
  return (focused_ ? ZelvoraPalette::accent() : ZelvoraPalette::border()).resolve(this);
}

void WorkspaceUnderlinedField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The line takes the last unit of height, so a bottomPadding of 0 would let the field cover it.
  painter.fillRect(QRectF(0, height() - 1, width(), 1), underlineColor());
}
