#pragma once
// The graphs workspace's continuation offer.

#include "Graphs/GraphsCoordinateController.hpp"
#include "Library/WorkspaceContinuationOfferView.hpp"

struct GraphsContinuationTwin {
  using Controller = zelvora::GraphsCoordinateController;
  static inline const QString reassurance = "Your graph is saved either way.";
  static void accept(Controller& controller) { controller.reopenContinuationOffer(); }
};

using GraphsModeContinuationView = WorkspaceContinuationOfferView<GraphsContinuationTwin>;
