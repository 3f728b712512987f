#include "Kit/ZelvoraCheckBoxOutline.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QCheckBox>

namespace {

// How much the style darkens the window colour for the outline.
constexpr int outlineDarkening = 140;

}  // namespace

void zelvoraCheckBoxOutline(QCheckBox& box) {
  const ZelvoraAppearanceColor window{ZelvoraPalette::muted().dark.lighter(outlineDarkening), ZelvoraPalette::windowBackground().light};
  ZelvoraAppearanceRoles::set(box, QPalette::Window, window);
}
