/*
 * Configures a label that is display-only, taking neither focus nor text selection input.
 */
#include "Widgets/MTLabel.hpp"

MTLabel::MTLabel(QWidget* parent) : QLabel(parent) {
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setFocusPolicy(Qt::NoFocus);
}
