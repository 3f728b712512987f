#pragma once
// A widget put into its parent's layout after its siblings (a section made anew in place of an
// old one, a control inserted before others) comes last among the parent's children, which is the
// order Tab walks a modal's controls in and the order an accessibility tool reads. Placing it
// among its siblings where it is in the layout keeps both in the order on screen. Main thread only.

class QLayout;
class QWidget;

class ZelvoraLayoutOrder {
 public:
  // Moves `placed` among its parent's children to just before the next widget of the parent's
  // layout (nested layouts included); nothing when it has no parent layout or is last in it.
  static void follow(QWidget* placed);

  // Replaces `old` in `layout` with `replacement` in its place, among the children too, and
  // deletes `old`.
  static void replace(QLayout& layout, QWidget* old, QWidget* replacement);
};
