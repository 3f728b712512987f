/*
 * Turns a handoff's presentation into opacity and blur values for the interface around it.
 */
#include "Kit/ZelvoraHandoffEffects.hpp"

#include "Kit/ZelvoraGraphHandoff.hpp"

namespace ZelvoraHandoffEffects {

double opacity(const ZelvoraGraphHandoffMath::Presentation& presentation, Channel channel) {
  return channel == Channel::panel ? presentation.panelOpacity : presentation.interfaceOpacity;
}

double blurRadius(const ZelvoraGraphHandoffMath::Presentation& presentation, std::optional<double> fixedRadius) {
  // Tests whether a radius was given, not its value, so a fixed 0 still wins. With neither radius
  // set, an interface opacity of 0.5 gives 1.5.
  if (fixedRadius) return *fixedRadius;
  return presentation.blurRadius.value_or(3 * presentation.interfaceOpacity);
}

double opacity(const ZelvoraGraphHandoff* handoff, Channel channel) {
  return handoff == nullptr ? 1 : opacity(*handoff->presentation, channel);
}

}  // namespace ZelvoraHandoffEffects
