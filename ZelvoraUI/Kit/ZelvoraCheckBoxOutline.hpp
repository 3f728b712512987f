#pragma once
// The outline of a check box's box, seen in both appearances. The style draws that outline from the
// box's window colour darkened, which on the dark appearance's window is all but black: the box is
// then lost on a dark surface. A check box fills no background of its own, so its window colour
// feeds only that outline; it is kept on a colour that darkens to a muted grey in the dark
// appearance and on the light window as before.
// A disabled box (an option the chosen format does not have) draws its label and check in the muted
// colour, whatever ink its container keeps for all its texts: else it looks as if it took clicks.

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QCheckBox>

inline void zelvoraCheckBoxOutline(QCheckBox& box) {
  // How much the style darkens the window colour for the outline.
  constexpr int outlineDarkening = 140;
  const ZelvoraAppearanceColor window{ZelvoraPalette::muted().dark.lighter(outlineDarkening), ZelvoraPalette::windowBackground().light};
  ZelvoraAppearanceRoles::set(box, QPalette::Window, window);
  for (const QPalette::ColorRole text : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    ZelvoraAppearanceRoles::set(box, QPalette::Disabled, text, ZelvoraPalette::muted());
}
