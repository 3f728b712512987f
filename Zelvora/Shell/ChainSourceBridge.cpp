/*
 * Gives the base source a measuring function that forwards to the shared canvas text metrics.
 */
#include "Shell/ChainSourceBridge.hpp"

#include "Text/CanvasTextMetrics.hpp"

ChainSourceBridge::ChainSourceBridge()
    : ChainWorkspaceSource([](const std::vector<std::string>& lines, double fontSize) {
        return CanvasTextMetrics::maximumWidth(lines, fontSize);
      }) {}
