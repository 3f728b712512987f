/*
 * Paints the dark rounded surface that menu content sits on, and gives a combo box's pop-up list
 * the same look. The constructor sets the palette, margins and shadow once; painting then depends
 * only on the widget's current size and the shared menu colours. The combo box's list is never
 * wrapped in the surface: it gets its look from a palette and a style sheet built from those same
 * colours.
 */
#include "Simulator/ZelvoraSimulationMenuSurface.hpp"

#include "Simulator/ZelvoraSimulationMenuPalette.hpp"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace zelvora {

ZelvoraSimulationMenuSurface::ZelvoraSimulationMenuSurface(QWidget* content, std::optional<double> width,
                                                           QWidget* parent)
    : QWidget(parent), content_(content) {
  // The dark appearance for the whole subtree, white ink on the surface.
  setPalette(ZelvoraSimulationMenuPalette::darkScheme(QPalette()));

  auto* layout = new QVBoxLayout(this);
  const int margin = int(inset);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(0);
  layout->addWidget(content, 0, Qt::AlignHCenter);
  // The width includes the margins: 300 leaves 266 for the content.
  if (width) setFixedWidth(int(std::lround(*width)));

  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, 56));  // 0.22
  shadow->setBlurRadius(25);
  shadow->setOffset(0, 20);
  setGraphicsEffect(shadow);
}

void ZelvoraSimulationMenuSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
  painter.fillPath(shape, ZelvoraSimulationMenuPalette::surface());
  // The outline lies inside the edge.
  QPainterPath outline;
  // A pen 1 wide straddles its path, so the path moves in by half and the stroke stays whole at
  // the widget's edge. The radius shrinks by the same half, 6 to 5.5, which keeps both curves
  // concentric.
  outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
  painter.setPen(QPen(ZelvoraSimulationMenuPalette::border(), 1));
  painter.drawPath(outline);
}

ZelvoraSimulationMenuSurface* simulationMenuSurface(QWidget* content, std::optional<double> width, QWidget* parent) {
  return new ZelvoraSimulationMenuSurface(content, width, parent);
}

void simulationMenuSurface(QComboBox& select) {
  const QPalette dark = ZelvoraSimulationMenuPalette::darkScheme(QPalette());
  QAbstractItemView* list = select.view();
  list->setPalette(dark);
  // The list's window is coloured too, so that what it draws around the list matches.
  list->window()->setPalette(dark);
  list->setStyleSheet(QStringLiteral("QAbstractItemView { background: %1; color: white; border: 1px solid %2; outline: 0;"
                                     " selection-background-color: %3; selection-color: white; }")
                          .arg(ZelvoraSimulationMenuPalette::surface().name(), ZelvoraSimulationMenuPalette::border().name(),
                               ZelvoraSimulationMenuPalette::field().name()));
}

} // namespace zelvora
