#pragma once
// One node of a card transition: the state's id, its circle in the root view's coordinates, the
// scene (JSON form) that paints the node alone at that size, and a way to paint it again at
// another size during the flight.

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
};
