#pragma once
// How long a handoff runs per destination, and how the interface and the panel fade meanwhile.

#include "Kit/ZelvoraGraphHandoffMath.hpp"

#include <functional>

struct ZelvoraGraphHandoffTiming {
  double duration = 0;
  // (opening, raw progress, eased progress) → presentation.
  std::function<ZelvoraGraphHandoffMath::Presentation(bool, double, double)> presentation;
};

enum class MarkovChainHandoffTiming { simulator, analysis, startingDistribution };

ZelvoraGraphHandoffTiming timing(MarkovChainHandoffTiming destination);
