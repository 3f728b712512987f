#pragma once
// A dynamics catalogue card's picture: the view library's card illustration with the application's
// animated preview for each variant and its formula view for each caption.

#include "DynamicsViews/ChainDynamicsCatalogIllustration.hpp"

#include "ChainDrawing/NativeChainCanvasStyle.hpp"

class NativeDynamicsCatalogIllustration : public ChainDynamicsCatalogIllustration {
 public:
  NativeDynamicsCatalogIllustration(zelvora::ChainDynamicsPreview preview, const NativeChainCanvasStyle& style, bool hovered,
                                    bool reducedMotion, QWidget* parent = nullptr);

  // Hover and motion reach every preview.
  void refresh(bool hovered, bool reducedMotion);

  // An inline formula in primary ink at a font size and scale; its errors are logged.
  static QWidget* formula(const std::string& latex, double fontSize, double katexScale);
};
