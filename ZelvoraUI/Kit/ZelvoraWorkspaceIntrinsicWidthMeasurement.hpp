#pragma once
// A width shared between threads under a lock.

#include <mutex>

struct ZelvoraWorkspaceIntrinsicWidthMeasurement {
  std::mutex lock;
  double width = 0;
};
