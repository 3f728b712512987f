#pragma once
// One node of a card transition: the state's id, its circle in the root view's coordinates, the
// scene (JSON form) that paints the node alone at that size, and a way to paint it again at
// another size during the flight. A null scene is made by that way at its first use.

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <string>

#include "Engine/EngineJSON.hpp"

struct WorkspaceCardMorphNode {
  std::string id;
  QRectF circleRect;
  zelvora::EngineJSON scene;
  // Throws as painting the scene does.
  std::function<zelvora::EngineJSON(QSizeF)> renderAtSize;
  // The node's image at its circle's size made ahead, at `scale` pixels a point: what the morph
  // view would make of the scene there, and the rectangle it covers (in the scene's points). A null
  // image where none was made ahead at that scale; each is handed out once. Null: none ever is.
  struct Image {
    QImage image;
    QRectF rect;
  };
  std::function<Image(double scale)> takeImage;

  // The scene that paints the node at `size`. Throws as renderAtSize.
  zelvora::EngineJSON sceneAt(QSizeF size) const {
    const bool circleSize = size.width() == circleRect.width() && size.height() == circleRect.height();
    return circleSize && !scene.isNull() ? scene : renderAtSize(size);
  }
};
