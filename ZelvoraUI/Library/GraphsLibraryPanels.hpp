#pragma once
// The view library's graphs library sheets over the graphs library and coordinate controllers, in
// the default presentation. No window of the application makes them; its overlays use their own.

#include "Library/GraphsLibraryTwin.hpp"
#include "Library/ZelvoraLibraryDefaultHost.hpp"
#include "Library/ZelvoraLibrarySheetContinuation.hpp"
#include "Library/ZelvoraLibrarySheetViews.hpp"

using GraphsLibraryBrowserSheetContent = ZelvoraLibrarySheetBrowser<GraphsLibraryTwin, ZelvoraLibraryDefaultHost>;
using GraphsLibrarySaveSheetContent = ZelvoraLibrarySheetSave<GraphsLibraryTwin, ZelvoraLibraryDefaultHost>;
using GraphsLibraryDeleteSheetContent = ZelvoraLibrarySheetDelete<GraphsLibraryTwin, ZelvoraLibraryDefaultHost>;
using GraphsCoordinateContinuationSheetContent = ZelvoraLibrarySheetContinuation<GraphsContinuationTwin, ZelvoraLibraryDefaultHost>;
