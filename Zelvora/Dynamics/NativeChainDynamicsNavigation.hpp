#pragma once
// The dynamics surface's decisions, apart from the widgets that act on them: what a key press
// does, what Back does in each situation, and whether an opened card was reached from the
// keyboard. Pure.

#include <cstdint>

#include "CardTransitions/WorkspaceCardMorphController.hpp"

namespace NativeChainDynamicsNavigation {

enum class KeyAction {
  // Not the surface's: the key goes on.
  pass,
  // Swallowed, nothing else happens.
  consume,
  // The catalogue's focus ring shows from now on; the key goes on.
  showFocusRing,
  // The neighbouring section; the key is consumed when the controller says it moved or stayed.
  previousSection,
  nextSection,
};

// `keyCode`: the application's key code of the pressed key.
KeyAction keyAction(std::uint16_t keyCode, bool isTransitioning, bool cardSelected);

enum class BackAction {
  // A return flight is under way: stop it and close the whole surface.
  stopAndClose,
  // An opening runs: nothing.
  nothing,
  // A state role is being picked: that ends, nothing else.
  endPicking,
  // The calculator page flies back to its card.
  returnToCatalog,
  // The catalogue shows: close.
  close,
};

BackAction backAction(WorkspaceCardMorphController::Phase phase, bool picking, bool cardSelected);

// A card opened by a key press (or with no input event at all) while it had the focus and the
// ring showed.
bool openedFromKeyboard(bool lastEventWasMouseButton, bool cardHasFocus, bool focusRingVisible);

}  // namespace NativeChainDynamicsNavigation
