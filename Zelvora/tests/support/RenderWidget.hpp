#pragma once
// A widget drawn with its children onto a clear image at the display's scale (two device pixels
// a point in the tests), without the window background a top-level grab would add.

#include <QImage>
#include <QWidget>

inline QImage renderWidget(QWidget& widget) {
  widget.ensurePolished();
  const double scale = widget.devicePixelRatioF();
  QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}
