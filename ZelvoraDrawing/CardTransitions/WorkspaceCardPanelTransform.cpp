/*
 * Blends linearly from the card's rectangle to the panel's as progress goes from 0 to 1.
 */
#include "CardTransitions/WorkspaceCardPanelTransform.hpp"

// A card 200 wide and a panel 800 wide give 0.25 at progress 0, 0.625 at 0.5 and 1 at the end.
double WorkspaceCardPanelTransform::scaleX() const {
  return applies() ? progress + from->width() / to->width() * (1 - progress) : 1;
}

double WorkspaceCardPanelTransform::scaleY() const {
  return applies() ? progress + from->height() / to->height() * (1 - progress) : 1;
}

double WorkspaceCardPanelTransform::offsetX() const {
  return applies() ? (from->x() - to->x()) * (1 - progress) : 0;
}

double WorkspaceCardPanelTransform::offsetY() const {
  return applies() ? (from->y() - to->y()) * (1 - progress) : 0;
}

QTransform WorkspaceCardPanelTransform::transform() const {
  return QTransform(scaleX(), 0, 0, scaleY(), offsetX(), offsetY());
}
