#pragma once
// How the interface around a handoff follows the controller's published presentation.

#include "Kit/ZelvoraGraphHandoffMath.hpp"

#include <optional>

class ZelvoraGraphHandoff;
class QWidget;

namespace ZelvoraHandoffEffects {

enum class Channel { interface, panel };

double opacity(const ZelvoraGraphHandoffMath::Presentation& presentation, Channel channel);
// The fixed radius, else the presentation's, else three times the interface opacity.
double blurRadius(const ZelvoraGraphHandoffMath::Presentation& presentation, std::optional<double> fixedRadius);
// The opacity of a channel, or 1 without a controller.
double opacity(const ZelvoraGraphHandoff* handoff, Channel channel);

}  // namespace ZelvoraHandoffEffects
