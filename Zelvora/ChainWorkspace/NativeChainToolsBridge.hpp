#pragma once
// The application's chain tools: the computations of one window's tool panels (probability repair,
// starting distribution, transition matrix, library text, bounds), measuring canvas text as the
// canvas draws it. Nobody hands it another measure. One per chain workspace model, made when the
// model starts. Main thread only (the text metrics keep a main-thread cache).

#include "Workspace/ChainWorkspaceTools.hpp"

class NativeChainToolsBridge final : public zelvora::ChainWorkspaceTools {
 public:
  NativeChainToolsBridge();
};
