#pragma once
// The chain workspace's library overlay contents, over its library controller.

#include "Library/ChainLibraryTwin.hpp"
#include "Library/WorkspaceLibraryHost.hpp"
#include "Library/ZelvoraLibrarySheetViews.hpp"

using NativeChainLibraryBrowserView = ZelvoraLibrarySheetBrowser<ChainLibraryTwin, WorkspaceLibraryHost>;
using NativeChainLibrarySaveView = ZelvoraLibrarySheetSave<ChainLibraryTwin, WorkspaceLibraryHost>;
using NativeChainLibraryDeleteView = ZelvoraLibrarySheetDelete<ChainLibraryTwin, WorkspaceLibraryHost>;
