#pragma once
// The graphs workspace's library overlay contents, over its library controller.

#include "Library/GraphsLibraryTwin.hpp"
#include "Library/WorkspaceLibraryHost.hpp"
#include "Library/ZelvoraLibrarySheetViews.hpp"

using GraphsLibraryBrowserView = ZelvoraLibrarySheetBrowser<GraphsLibraryTwin, WorkspaceLibraryHost>;
using GraphsLibrarySaveView = ZelvoraLibrarySheetSave<GraphsLibraryTwin, WorkspaceLibraryHost>;
using GraphsLibraryDeleteView = ZelvoraLibrarySheetDelete<GraphsLibraryTwin, WorkspaceLibraryHost>;
