#pragma once
// The application's card morph overlay: the drawing module's overlay with the palette's border
// colour for the card plate, taken again whenever the appearance changes.

#include "CardTransitions/WorkspaceCardMorphOverlay.hpp"

namespace zelvora {

class WorkspaceCardMorphOverlay : public ::WorkspaceCardMorphOverlay {
 public:
  WorkspaceCardMorphOverlay(WorkspaceCardMorphController& controller, const CanvasColor& background,
                            QWidget* parent = nullptr);

  void setBackground(const CanvasColor& background);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  CanvasColor background_;
};

}  // namespace zelvora
