/*
 * Makes the base illustration's two kinds of child view, a preview per variant and a formula per
 * caption, and later passes hover and motion on to the previews.
 */
#include "Dynamics/NativeDynamicsCatalogIllustration.hpp"

#include "Dynamics/NativeDynamicsGraphPreview.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

NativeDynamicsCatalogIllustration::NativeDynamicsCatalogIllustration(zelvora::ChainDynamicsPreview preview,
                                                                     const NativeChainCanvasStyle& style, bool hovered,
                                                                     bool reducedMotion, QWidget* parent)
    : ChainDynamicsCatalogIllustration(
          std::move(preview),
          [style, hovered, reducedMotion](const zelvora::ChainDynamicsPreview::Variant& variant, int index) -> QWidget* {
            // Made without a parent, so its constructor looks up the card size from null;
            // refresh() or an environment change reads it again from the widget itself.
            return new NativeDynamicsGraphPreview(variant, style, hovered, reducedMotion, index);
          },
          formula, parent) {}

void NativeDynamicsCatalogIllustration::refresh(bool hovered, bool reducedMotion) {
  for (QWidget* graph : graphs())
    if (auto* preview = dynamic_cast<NativeDynamicsGraphPreview*>(graph)) preview->refresh(hovered, reducedMotion);
}

QWidget* NativeDynamicsCatalogIllustration::formula(const std::string& latex, double fontSize, double katexScale) {
  ZelvoraMathDisplay::Configuration configuration;
  configuration.latex = latex;
  configuration.fontSize = fontSize;
  configuration.katexScale = katexScale;
  // Returned without a parent: the caller has to put it in a widget tree or delete it.
  return new ZelvoraMathDisplay(std::move(configuration));
}
