#pragma once
// The animated chain of one preview variant on a dynamics catalogue card: the view library's
// preview host, whose card size comes from the catalogue card around it (the environment value
// the catalogue sets on each card) instead of from its creator. A new card size reaches the
// surface at once, which lays itself out again. Destroying it stops the surface's clock.

#include "DynamicsViews/ChainDynamicsGraphPreview.hpp"

class NativeDynamicsGraphPreview : public ChainDynamicsGraphPreview {
 public:
  NativeDynamicsGraphPreview(zelvora::ChainDynamicsPreview::Variant variant, NativeChainCanvasStyle style, bool hovered,
                             bool reducedMotion, int variantIndex, QWidget* parent = nullptr);
  ~NativeDynamicsGraphPreview() override;

  // New hover and motion inputs; the card size is read again.
  void refresh(bool hovered, bool reducedMotion);

 protected:
  bool event(QEvent* event) override;

 private:
  Configuration current() const;
};
