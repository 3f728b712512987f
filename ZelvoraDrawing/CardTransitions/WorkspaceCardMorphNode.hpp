#pragma once
// One node of a card transition: the state's id, its circle in the root view's coordinates, the
// scene (JSON form) that paints the node alone at that size, and a way to paint it again at
// another size during the flight. A null scene is made by that way at its first use.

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

  // The scene that paints the node at `size`. Throws as renderAtSize.
  zelvora::EngineJSON sceneAt(QSizeF size) const {
    const bool circleSize = size.width() == circleRect.width() && size.height() == circleRect.height();
    return circleSize && !scene.isNull() ? scene : renderAtSize(size);
  }
};
