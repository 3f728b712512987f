#pragma once
// What the angle interval field is given on every update: its text and focus, both owned by the
// caller (who may rewrite the text while the user types), and what Return does.

#include "Kit/ZelvoraTextBinding.hpp"
#include "Math/ZelvoraMathInput.hpp"

#include <functional>

struct WorkspaceSettingsAngleInput {
  ZelvoraTextBinding text;
  ZelvoraBinding<bool> focused;
  std::function<void()> onSubmit;
};
