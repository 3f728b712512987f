/*
 * Hosts the morph view as a child that fills it, passes the colours on and attaches the view to
 * the controller, at construction and again at later configure calls.
 */
#include "CardTransitions/WorkspaceCardMorphOverlay.hpp"

#include "CardTransitions/WorkspaceCardMorphController.hpp"
#include "CardTransitions/WorkspaceCardMorphView.hpp"

namespace {

QColor color(const CanvasColor& c) {
  return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

}  // namespace

WorkspaceCardMorphOverlay::WorkspaceCardMorphOverlay(WorkspaceCardMorphController& controller, const CanvasColor& background,
                                                     QColor border, QWidget* parent)
    : QWidget(parent), controller_(&controller), view_(new WorkspaceCardMorphView(QRect(), color(background), border, this)) {
  // Mouse events go to the widgets underneath, so the overlay does not block clicks.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  configure(background, border);
}

WorkspaceCardMorphOverlay::~WorkspaceCardMorphOverlay() {
  // The view is a child and still alive here; Qt deletes it later, in QWidget's destructor.
  view_->clearMorph();
}

void WorkspaceCardMorphOverlay::configure(const CanvasColor& background, QColor border) {
  view_->setCardBackground(color(background));
  view_->setCardBorder(border);
  if (controller_) controller_->attach(view_);
}

void WorkspaceCardMorphOverlay::resizeEvent(QResizeEvent*) {
  view_->setGeometry(rect());
}
