#pragma once
// The application's own accessibles of Qt's views, which a screen reader reads in place of Qt's:
// scroll areas that answer nothing past their children, containers that can be hidden from
// accessibility, status elements. Installed once by the application and by the view test programs, right after the
// application is made, before any view is queried: an accessible once made stays until its view
// goes. Main thread only.

#include "Kit/ZelvoraAccessibilityHidden.hpp"
#include "Kit/ZelvoraAccessibleScrollArea.hpp"
#include "Kit/ZelvoraStatusElement.hpp"

namespace ZelvoraAccessibleFactories {

// Later calls do nothing.
inline void install() {
  static const bool installed = [] {
    QAccessible::installFactory(ZelvoraAccessibilityHidden::factory);
    QAccessible::installFactory(ZelvoraAccessibleScrollArea::factory);
    // Asked first (the last installed is), before a container's or a label's.
    QAccessible::installFactory(ZelvoraStatusElement::factory);
    return true;
  }();
  (void)installed;
}

}  // namespace ZelvoraAccessibleFactories
