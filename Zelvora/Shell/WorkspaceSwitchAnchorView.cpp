/*
 * Lets mouse events through to the widgets beneath and stays out of focus.
 */
#include "Shell/WorkspaceSwitchAnchorView.hpp"

WorkspaceSwitchAnchorView::WorkspaceSwitchAnchorView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}
