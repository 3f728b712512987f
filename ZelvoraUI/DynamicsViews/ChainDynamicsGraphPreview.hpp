#pragma once
// A catalogue card's animated chain drawing: it hosts the card transitions' preview surface,
// configures it on every update and registers it with the enclosing catalogue's morph registry
// under the card's id, so the card can morph into the calculator panel. The callbacks it hands
// out hold the registry and the surface weakly.

#include <optional>

#include <QSizeF>
#include <QWidget>

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Dynamics/ChainDynamicsPreview.hpp"

class ChainDynamicsPreviewSurface;

class ChainDynamicsGraphPreview : public QWidget {
 public:
  struct Configuration {
    zelvora::ChainDynamicsPreview::Variant variant;
    NativeChainCanvasStyle style;
    bool hovered = false;
    bool reducedMotion = false;
    std::optional<QSizeF> cardSize;
    int variantIndex = 0;
  };

  explicit ChainDynamicsGraphPreview(Configuration configuration, QWidget* parent = nullptr);

  // The update pass: configures the surface and registers it again (the registry replaces the
  // entry of the same card and index). Runs when shown and after every configuration.
  void setConfiguration(Configuration configuration);
  void updateSurface();

  ChainDynamicsPreviewSurface* surface() const { return surface_; }
  const Configuration& configuration() const { return configuration_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  Configuration configuration_;
  ChainDynamicsPreviewSurface* surface_;
};
