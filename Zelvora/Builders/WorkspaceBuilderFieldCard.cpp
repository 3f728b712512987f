/*
 * Lays one field out between side paddings, passes its own focus on to it and paints the rounded
 * card behind it.
 */
#include "Builders/WorkspaceBuilderFieldCard.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

WorkspaceBuilderFieldCard::WorkspaceBuilderFieldCard(QWidget* field, int horizontalPadding, QWidget* parent)
    : QWidget(parent), field_(field) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
  layout->addWidget(field);
  setFocusProxy(field);
}

void WorkspaceBuilderFieldCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), 6, 6);
  painter.fillPath(card, ZelvoraPalette::surface().resolve(this));
  // Stroked inside the edge.
  painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  // The 1-point pen is centred on a path inset by 0.5, so it covers 0 to 1 inside the edge; the
  // radius 6 - 0.5 = 5.5 keeps its outer curve on the filled shape.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
}
