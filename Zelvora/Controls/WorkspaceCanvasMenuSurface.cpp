/*
 * Wraps the content in a fixed-width card whose height is refitted whenever the layout asks for
 * it. Whether the card draws its own surface is asked of the expanding menu at each paint and each
 * time the shadow is updated, not stored, so it can change when the card is moved to another
 * parent. Fill, border and shadow all depend on that one answer.
 */
#include "Controls/WorkspaceCanvasMenuSurface.hpp"

#include "ChainPanels/ZelvoraExpandingCanvasMenu.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

WorkspaceCanvasMenuSurface::WorkspaceCanvasMenuSurface(QWidget* content, std::optional<double> height, QWidget* parent)
    : QWidget(parent), content_(content) {
  auto* layout = new QVBoxLayout(this);
  // The 1 on each edge is the extra outer point. Across, 15 + 256 + 15 makes the full width of
  // 286.
  layout->setContentsMargins(1 + 14, 1 + 12, 1 + 14, 1 + 14);
  layout->setSpacing(0);
  layout->addWidget(content, 0, Qt::AlignTop);
  content->setMaximumWidth(contentWidth);
  height_ = height;
  setFixedWidth(width);
  // Needs the layout, the content and height_ in place, since it measures from them.
  refit();
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 10);
  setGraphicsEffect(shadow);
  followSurface();
}

bool WorkspaceCanvasMenuSurface::ownsSurface() const { return ZelvoraExpandingCanvasMenu::canvasMenuOwnsSurface(this); }

void WorkspaceCanvasMenuSurface::followSurface() {
  // The expanding menu puts an effect of its own on its panel, in place of this shadow.
  if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect())) {
    // An alpha of 31 out of 255 is about 12 percent. The effect is looked up each time instead of
    // being kept, because a widget deletes its old effect when given another.
    shadow->setColor(QColor(15, 18, 24, ownsSurface() ? 31 : 0));
    shadow->setEnabled(ownsSurface());
  }
  update();
}

void WorkspaceCanvasMenuSurface::refit() {
  // Rounds up so that a fractional height never cuts the content: 120.4 becomes 121.
  setFixedHeight(int(std::ceil(height_.value_or(layout()->sizeHint().height()))));
}

bool WorkspaceCanvasMenuSurface::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    // A change of parent or property can change who draws the surface, so the shadow is brought up
    // to date and a repaint is requested.
    case QEvent::DynamicPropertyChange:
      followSurface();
      break;
    default:
      break;
  }
  // Sent when the content's size hint may have changed; a height given by the caller comes out the
  // same again.
  if (event->type() == QEvent::LayoutRequest) refit();
  return QWidget::event(event);
}

void WorkspaceCanvasMenuSurface::paintEvent(QPaintEvent*) {
  if (!ownsSurface()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool isDark = zelvoraIsDarkAppearance(this);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(card, ZelvoraPalette::surface().resolve(isDark));
  QPainterPath border;
  // The 1-point stroke is centred half a point inside the edge, so a radius of 7.5 keeps its outer
  // side on the card's 8-point corner.
  border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
  painter.setPen(QPen(ZelvoraPalette::border().resolve(isDark), 1));
  painter.drawPath(border);
}
