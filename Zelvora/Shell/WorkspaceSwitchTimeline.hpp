#pragma once
// The progress of the running workspace switch, 0 to 1, published once per display frame; only the
// live inks observe it.

#include "Observation/Published.hpp"

struct WorkspaceSwitchTimeline {
  zelvora::Published<double> progress{0.0};
};
