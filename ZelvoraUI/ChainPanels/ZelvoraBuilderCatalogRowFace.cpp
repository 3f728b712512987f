#include "ChainPanels/ZelvoraBuilderCatalogRowFace.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ZelvoraBuilderCatalogRowFace::ZelvoraBuilderCatalogRowFace(bool hovered, const std::function<QWidget*()>& content, QWidget* parent)
    : QWidget(parent), hovered_(hovered), content_(content()) {
  setFont(ZelvoraPalette::font(16));
  zelvoraSetInk(this, ZelvoraPalette::ink());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(15, 13, 15, 13);
  // Centred. Content that expands sideways (a catalogue row's picture over its title) takes the
  // whole width; held to the width it asks for, the picture would be as narrow as the title.
  const bool spreads = content_->sizePolicy().expandingDirections() & Qt::Horizontal;
  layout->addWidget(content_, 0, spreads ? Qt::AlignVCenter : Qt::AlignCenter);
  setMinimumHeight(minimumHeight);
}

void ZelvoraBuilderCatalogRowFace::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  update();
}

void ZelvoraBuilderCatalogRowFace::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath face;
  face.addRoundedRect(QRectF(rect()), 6, 6);
  painter.fillPath(face, ZelvoraPalette::surface().resolve(this));
  painter.setPen(QPen((hovered_ ? ZelvoraPalette::secondaryInk() : ZelvoraPalette::border()).resolve(this), 1));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
}
