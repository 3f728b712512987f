/*
 * Passes the base tools a pointer to the canvas text measure.
 */
#include "ChainWorkspace/NativeChainToolsBridge.hpp"

#include "Text/CanvasTextMetrics.hpp"

NativeChainToolsBridge::NativeChainToolsBridge() : ChainWorkspaceTools(&CanvasTextMetrics::maximumWidth) {}
