#pragma once
// The application's chain workspace source: it measures canvas labels as the canvas draws them,
// the widest line in regular Helvetica at the size asked, 0 for no lines. One per chain workspace
// model, made when the model starts. Main thread only (the text metrics keep a main-thread cache).

#include "Workspace/ChainWorkspaceSource.hpp"

class ChainSourceBridge : public zelvora::ChainWorkspaceSource {
 public:
  ChainSourceBridge();
};
