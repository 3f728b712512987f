/*
 * Builds the layouts, labels, outline and wash colour that learning pages are put together from.
 * The two layout builders install their result on the owner, which must not have a layout yet and
 * deletes it with itself.
 */
#include "Learning/LearningLayout.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "Learning/LearningLabel.hpp"

namespace LearningLayout {

QString qs(const std::string& text) { return QString::fromStdString(text); }

QVBoxLayout* stack(QWidget* owner, int spacing, int padding) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(padding, padding, padding, padding);
  layout->setSpacing(spacing);
  return layout;
}

QBoxLayout* row(QWidget* owner, int spacing) {
  auto* layout = new QHBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

LearningLabel* text(const std::string& value, const QFont& font, const ZelvoraAppearanceColor& color, bool wraps) {
  // The label has no parent until the caller adds it to a layout or widget.
  auto* label = new LearningLabel(qs(value), font, color);
  label->setWordWrap(wraps);
  return label;
}

void strokeInside(QPainter& painter, const QRectF& bounds, double radius, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color, 1));
  painter.setBrush(Qt::NoBrush);
  // A 1-wide pen straddles its path, so path and radius both shrink by 0.5. A 100 by 40 capsule of
  // radius 20 is drawn as 99 by 39 with radius 19.5, still half its height.
  const double inset = std::max(0.0, radius - 0.5);
  painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), inset, inset);
  painter.restore();
}

QColor pressedWash(bool dark) {
  return dark ? QColor::fromRgbF(1, 1, 1, 0.04f) : QColor::fromRgbF(5 / 255.f, 5 / 255.f, 5 / 255.f, 0.04f);
}

}  // namespace LearningLayout
