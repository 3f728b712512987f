#pragma once
// The description of a workspace slider, copied into its control on every update: the value
// shown, where the user's values go, the range and optional step, the look, the interaction
// bracket, whether a drag's values are coalesced to one a frame, and whether the value is shown
// at all (without it, every interaction commits the value when it ends).

#include "Kit/ZelvoraWorkspaceSliderStyle.hpp"

#include <functional>
#include <optional>

struct WorkspaceCanvasSlider {
  double value = 0;
  std::function<void(double)> onChange;
  double minimum = 0;
  double maximum = 1;
  std::optional<double> step;
  ZelvoraWorkspaceSliderStyle style = ZelvoraWorkspaceSliderStyle::standard();
  std::function<void(bool)> onEditingChanged;
  bool coalescesContinuousChanges = false;
  bool showsValue = true;

  // The action target of the control: the user's values, snapped, go to `onChange`.
  struct Coordinator {
    std::function<void(double)> onChange;
    std::optional<double> step;
    bool coalescesContinuousChanges = false;
  };
};
