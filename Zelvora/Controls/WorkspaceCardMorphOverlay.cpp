/*
 * Keeps the canvas background so that it can be handed to the base overlay again, with a freshly
 * resolved border colour, when the palette or parent changes.
 */
#include "Controls/WorkspaceCardMorphOverlay.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QEvent>

namespace zelvora {

// The border is resolved against the parent, because this widget doesn't exist yet while its base
// is being constructed.
WorkspaceCardMorphOverlay::WorkspaceCardMorphOverlay(WorkspaceCardMorphController& controller, const CanvasColor& background,
                                                     QWidget* parent)
    : ::WorkspaceCardMorphOverlay(controller, background, ZelvoraPalette::nsBorder().resolve(parent), parent),
      background_(background) {}

void WorkspaceCardMorphOverlay::setBackground(const CanvasColor& background) {
  background_ = background;
  configure(background_, ZelvoraPalette::nsBorder().resolve(this));
}

void WorkspaceCardMorphOverlay::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) setBackground(background_);
  ::WorkspaceCardMorphOverlay::changeEvent(event);
}

}  // namespace zelvora
