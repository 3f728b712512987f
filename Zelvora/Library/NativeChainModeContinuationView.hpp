#pragma once
// The chain workspace's continuation offer, in the application's continuation view.

#include "Library/ChainLibraryTwin.hpp"
#include "Library/WorkspaceLibraryHost.hpp"
#include "Library/ZelvoraLibrarySheetContinuation.hpp"

using NativeChainModeContinuationView = ZelvoraLibrarySheetContinuation<ChainContinuationTwin, WorkspaceLibraryHost>;
