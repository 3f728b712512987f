/*
 * Decides from its arguments alone what a key does, what Back does and whether the keyboard opened
 * a card. A flight comes first in the key and Back decisions; picking and selection count only
 * once the phase is at rest.
 */
#include "Dynamics/NativeChainDynamicsNavigation.hpp"

namespace NativeChainDynamicsNavigation {

namespace {

constexpr std::uint16_t tabKey = 48;
constexpr std::uint16_t downKey = 125;
constexpr std::uint16_t upKey = 126;

}  // namespace

KeyAction keyAction(std::uint16_t keyCode, bool isTransitioning, bool cardSelected) {
  // Up and down are swallowed in flight so that they reach no section change; Tab still passes.
  if (isTransitioning) return keyCode == downKey || keyCode == upKey ? KeyAction::consume : KeyAction::pass;
  if (!cardSelected && keyCode == tabKey) return KeyAction::showFocusRing;
  if (keyCode == upKey) return KeyAction::previousSection;
  if (keyCode == downKey) return KeyAction::nextSection;
  return KeyAction::pass;
}

BackAction backAction(WorkspaceCardMorphController::Phase phase, bool picking, bool cardSelected) {
  using Phase = WorkspaceCardMorphController::Phase;
  switch (phase) {
    case Phase::preparingReturn:
    case Phase::returning:
    case Phase::restoring:
      return BackAction::stopAndClose;
    case Phase::preparing:
    case Phase::opening:
    case Phase::revealing:
      return BackAction::nothing;
    case Phase::menu:
    case Phase::selected:
      break;
  }
  // Picking is asked before the card, so with both true Back ends the picking and the card stays
  // open.
  if (picking) return BackAction::endPicking;
  if (cardSelected) return BackAction::returnToCatalog;
  return BackAction::close;
}

bool openedFromKeyboard(bool lastEventWasMouseButton, bool cardHasFocus, bool focusRingVisible) {
  return !lastEventWasMouseButton && cardHasFocus && focusRingVisible;
}

}  // namespace NativeChainDynamicsNavigation
