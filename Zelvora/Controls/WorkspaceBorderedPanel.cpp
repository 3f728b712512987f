/*
 * Lets the content fill the panel through a layout without margins, while the border is a second
 * child kept outside that layout and placed by hand. Every resize rebuilds both the clipping mask
 * and the border's geometry from the same rectangle.
 */
#include "Controls/WorkspaceBorderedPanel.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QVBoxLayout>

#include "Kit/ZelvoraPalette.hpp"

namespace {

// The border, over the content and letting the pointer through to it.
class Border : public QWidget {
 public:
  explicit Border(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ZelvoraPalette::border().resolve(this), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, the stroke stays wholly inside the edge. Its centre line has
    // radius 11.5, so its outer side meets the mask's radius of 12.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
  }
};

}  // namespace

WorkspaceBorderedPanel::WorkspaceBorderedPanel(QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content), border_(new Border(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
  // The content joined the panel after the border was made and would otherwise lie over it.
  border_->raise();
}

void WorkspaceBorderedPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 12, 12);
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
  border_->setGeometry(rect());
  border_->raise();
}
