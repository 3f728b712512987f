#pragma once
// The chain workspace's continuation offer.

#include "Library/WorkspaceContinuationOfferView.hpp"
#include "Workspace/ChainWorkspaceCoordinateController.hpp"

struct NativeChainContinuationTwin {
  using Controller = zelvora::ChainWorkspaceCoordinateController;
  static inline const QString reassurance = "Your chain is saved either way.";
  static void accept(Controller& controller) { controller.acceptContinuationOffer(); }
};

using NativeChainModeContinuationView = WorkspaceContinuationOfferView<NativeChainContinuationTwin>;
