/*
 * Makes the kit's button, connects its click to the action and attaches the cursor and pixel-grid
 * helpers, leaving the face's drawing to the kit.
 */
#include "Controls/WorkspaceButtonStyle.hpp"

#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspacePixelPhase.hpp"

ZelvoraWorkspaceButton* WorkspaceButtonStyle::makeBody(const QString& title, std::function<void()> action, QWidget* parent,
                                                       std::shared_ptr<ZelvoraFrameClock> clock) const {
  auto* button = new ZelvoraWorkspaceButton(title, primary, parent, std::move(clock));
  button->setTypography(typography);
  // Calling an empty std::function throws, so a missing action is not connected.
  if (action) QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
  WorkspaceButtonCursorModifier::apply(*button, WorkspaceDisabledButtonCursor::notAllowed);
  WorkspacePixelPhase::track(*button);
  return button;
}
