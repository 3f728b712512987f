/*
 * Derives one flag from a set of owners, so repeated claims by one owner need only one release.
 */
#include "Kit/ZelvoraWorkspaceKeyboardLayoutState.hpp"

void ZelvoraWorkspaceKeyboardLayoutState::setPreservesWorkspaceFrame(bool preserves, const QUuid& owner) {
  if (preserves)
    owners_.insert(owner);
  else
    owners_.erase(owner);
  if (const bool needed = !owners_.empty(); needed != *preservesWorkspaceFrame) preservesWorkspaceFrame = needed;
}
