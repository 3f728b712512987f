/*
 * The returned closure turns raw and eased progress into opacities and blur; it captures by value
 * because it outlives this call.
 */
#include "Kit/MarkovChainHandoffTiming.hpp"

#include <algorithm>

ZelvoraGraphHandoffTiming timing(MarkovChainHandoffTiming destination) {
  const bool analysis = destination == MarkovChainHandoffTiming::analysis;
  const bool blurs = destination != MarkovChainHandoffTiming::simulator;
  const double duration = analysis ? 0.85 : 0.72;
  return {duration, [=](bool opening, double raw, double eased) {
            ZelvoraGraphHandoffMath::Presentation result;
            const double seconds = raw * duration;
            result.interfaceOpacity = opening ? eased : 1 - eased;
            // When opening, the analysis panel waits until 0.65 s and is full at 0.77 s: raw 0.8
            // is 0.68 s, giving 0.25. When closing it is gone after 0.12 s.
            if (analysis)
              result.panelOpacity = std::clamp(opening ? (seconds - 0.65) / 0.12 : 1 - seconds / 0.12, 0.0, 1.0);
            else
              result.panelOpacity = opening ? eased : std::max(0.0, 1 - eased / 0.75);
            if (blurs) {
              const double h = std::clamp(seconds / 0.72, 0.0, 1.0);
              result.blurRadius = 3 * (opening ? h : 1 - h);
            }
            return result;
          }};
}
