#pragma once
// The graphs workspace's continuation offer, in the application's continuation view.

#include "Library/GraphsLibraryTwin.hpp"
#include "Library/WorkspaceLibraryHost.hpp"
#include "Library/ZelvoraLibrarySheetContinuation.hpp"

using GraphsModeContinuationView = ZelvoraLibrarySheetContinuation<GraphsContinuationTwin, WorkspaceLibraryHost>;
