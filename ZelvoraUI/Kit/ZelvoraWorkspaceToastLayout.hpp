#pragma once
// Where the toast column goes and how wide each card is.

#include "Kit/ZelvoraWorkspaceToastCenter.hpp"

namespace ZelvoraWorkspaceToastLayout {

// The horizontal inset of the column in an area `width` wide, clear of the wider top control group.
double inset(double width, double leadingControlsWidth, double trailingControlsWidth);
double columnWidth(double width, double inset);
// The card of a toast: its one-line message width in Helvetica 14.72 plus padding and mark, at
// least 220, at most 320 (500 when wide) and the available width.
double cardWidth(const ZelvoraWorkspaceToast& toast, double availableWidth);
double cardWidth(double textWidth, ZelvoraWorkspaceToast::Kind kind, bool wide, double availableWidth);

}  // namespace ZelvoraWorkspaceToastLayout
