/*
 * Paints in two layers: the surface fills its own rectangle, its content is drawn over that, and a
 * separate child widget strokes the border last. A widget's own painting always lies beneath its
 * children, which is why the outline cannot be drawn in the surface's paintEvent.
 */
#include "Learning/ExploreSurface.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include "Kit/ZelvoraPalette.hpp"
#include "Learning/LearningLayout.hpp"

namespace {

// The outline drawn above the content, letting every click through.
class SurfaceOutline : public QWidget {
 public:
  explicit SurfaceOutline(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    LearningLayout::strokeInside(painter, QRectF(rect()), 6, ZelvoraPalette::border().resolve(parentWidget()));
  }
};

}  // namespace

ExploreSurface::ExploreSurface(QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content), outline_(new SurfaceOutline(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(content);
  // The outline was created before the layout adopted the content, so the content would otherwise
  // be stacked above it.
  outline_->raise();
}

void ExploreSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ZelvoraPalette::surface().resolve(this));
}

void ExploreSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The outline is not in the layout, so it has to be sized by hand.
  outline_->setGeometry(rect());
  outline_->raise();
}
