#pragma once
// The order in which Tab and Shift+Tab walk a workspace window: reading order, the sidebar from
// top to bottom first, then the canvas (whose states Tab walks in turn), then the canvas's
// controls, each part line by line from the top and left to right along a line, wrapping at either
// end. Qt's own chain follows the order in which the widgets were made, which started at the
// canvas's top-right corner. The controls Tab can reach are those Qt's chain takes: shown, enabled,
// taking Tab focus and no proxy for another's. Inside the window's topmost modal the walk stays in
// the modal and follows the modal's own Tab order (Qt walks on from a focused control that
// disables or hides itself). Inside an open canvas menu the walk stays in the menu. Main thread
// only.

class QWidget;

namespace WorkspaceReadingOrder {

// Moves the keyboard focus of `window` to the next control in reading order (the previous one when
// `next` is false) from the focused widget, or to the first (last) when none of them has it.
// Whether a control took the focus.
bool moveFocus(QWidget* window, bool next);

}  // namespace WorkspaceReadingOrder
