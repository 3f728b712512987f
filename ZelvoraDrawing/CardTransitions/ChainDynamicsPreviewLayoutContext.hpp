#pragma once
// What a card tells its preview about where it is drawn: the card's fixed size, when it has one,
// and the display's backing scale.

#include <QSizeF>

#include <optional>

struct ChainDynamicsPreviewLayoutContext {
  std::optional<QSizeF> cardSize;
  double displayScale = 1;

  // Whether the painters must be rebuilt: always before the first paint; with a fixed card size
  // never for a change of bounds alone; otherwise when the bounds size differs from the painted one.
  static bool needsPreparation(const std::optional<QSizeF>& paintedSize, const QSizeF& physicalSize,
                               const std::optional<ChainDynamicsPreviewLayoutContext>& context) {
    if (!paintedSize) return true;
    if (!context || !context->cardSize) return *paintedSize != physicalSize;
    return false;
  }

  friend bool operator==(const ChainDynamicsPreviewLayoutContext&, const ChainDynamicsPreviewLayoutContext&) = default;
};
