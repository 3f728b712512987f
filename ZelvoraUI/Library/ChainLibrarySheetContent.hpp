#pragma once
// The view library's chain library sheets over the chain workspace's library and coordinate
// controllers, in the default presentation. No window of the application makes them; its overlays
// use their own.

#include "Library/ChainLibraryTwin.hpp"
#include "Library/ZelvoraLibraryDefaultHost.hpp"
#include "Library/ZelvoraLibrarySheetContinuation.hpp"
#include "Library/ZelvoraLibrarySheetViews.hpp"

using ChainLibraryBrowserSheetContent = ZelvoraLibrarySheetBrowser<ChainLibraryTwin, ZelvoraLibraryDefaultHost>;
using ChainLibrarySaveSheetContent = ZelvoraLibrarySheetSave<ChainLibraryTwin, ZelvoraLibraryDefaultHost>;
using ChainLibraryDeleteSheetContent = ZelvoraLibrarySheetDelete<ChainLibraryTwin, ZelvoraLibraryDefaultHost>;
using ChainCoordinateContinuationSheetContent = ZelvoraLibrarySheetContinuation<ChainContinuationTwin, ZelvoraLibraryDefaultHost>;
