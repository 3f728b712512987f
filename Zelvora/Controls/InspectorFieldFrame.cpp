/*
 * Lays one content widget out in a card of fixed width and paints the card's fill and border
 * behind it.
 */
#include "Controls/InspectorFieldFrame.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

InspectorFieldFrame::InspectorFieldFrame(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
  setFont(ZelvoraPalette::font(16));
  zelvoraSetInk(this, ZelvoraPalette::ink());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->setSpacing(0);
  layout->addWidget(content);
  setFixedWidth(fixedWidth);
}

void InspectorFieldFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Read at each paint, so the colours match the appearance in force at that moment.
  const bool isDark = zelvoraIsDarkAppearance(this);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
  painter.fillPath(card, ZelvoraPalette::surface().resolve(isDark));
  QPainterPath outline;
  // A 1-point pen is centred on its path, so the path is pulled in by half a point: at width 260
  // it runs from 0.5 to 259.5 and the stroke covers 0 to 1 and 259 to 260. The radius shrinks to
  // 5.5 to stay concentric with the fill.
  outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
  painter.setPen(QPen(ZelvoraPalette::strongBorder().resolve(isDark), 1));
  painter.drawPath(outline);
}

InspectorFieldFrame* inspectorFieldFrame(QWidget* content, QWidget* parent) { return new InspectorFieldFrame(content, parent); }
