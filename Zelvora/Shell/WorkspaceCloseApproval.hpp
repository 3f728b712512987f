#pragma once
// A workspace's agreement to close its window or quit, valid while the state it saw still holds:
// `isCurrent` answers whether it does (main thread). An approval that is no longer current is
// worth nothing: the asker asks again.

#include <functional>

struct WorkspaceCloseApproval {
  std::function<bool()> isCurrent;

  // An approval of a participant with nothing to protect: always current.
  static WorkspaceCloseApproval always() {
    return {[] { return true; }};
  }
};
