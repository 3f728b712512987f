#pragma once
// Asks the workspace to keep its frame while any owner needs it.

#include "Observation/Published.hpp"

#include <QUuid>

#include <set>

class ZelvoraWorkspaceKeyboardLayoutState {
 public:
  zelvora::Published<bool> preservesWorkspaceFrame{false};

  // Claims or releases the frame for one owner; observers hear only real changes of the flag.
  void setPreservesWorkspaceFrame(bool preserves, const QUuid& owner);
  const std::set<QUuid>& owners() const { return owners_; }

 private:
  std::set<QUuid> owners_;
};
