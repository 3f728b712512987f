#pragma once
// How far a fading layer's picture is from the layer drawn anew: the window is painted (which
// makes the picture again if it is out of date), then the layer is drawn without its effect and
// compared pixel by pixel with the picture.

#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "support/DifferingPixels.hpp"

#include <QImage>
#include <QWidget>

// The layer drawn now, without its effect, at the picture's size.
inline QImage fadeLayerDrawnAnew(QWidget& layer, WorkspaceFadePictureEffect& effect) {
  const QPixmap& picture = effect.picture();
  QImage fresh(picture.isNull() ? layer.size() : picture.size(), QImage::Format_ARGB32_Premultiplied);
  fresh.setDevicePixelRatio(picture.isNull() ? 1 : picture.devicePixelRatio());
  fresh.fill(Qt::transparent);
  effect.setEnabled(false);
  layer.render(&fresh, QPoint(), QRegion(), QWidget::DrawChildren);
  effect.setEnabled(true);
  return fresh;
}

inline int fadePictureDifference(QWidget& window, QWidget& layer, WorkspaceFadePictureEffect& effect) {
  window.repaint();
  const QImage picture = effect.picture().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage fresh = fadeLayerDrawnAnew(layer, effect);
  if (picture.isNull()) return fresh.width() * fresh.height();
  return differingPixels(fresh, picture);
}
