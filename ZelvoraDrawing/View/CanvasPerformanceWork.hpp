#pragma once
// The kinds of drawing work a performance recorder measures, named by their raw values.

#include <optional>
#include <string_view>

enum class CanvasPerformanceWork { canvasDraw, scenePreparation };

// "canvasDraw", "scenePreparation".
std::string_view rawValue(CanvasPerformanceWork work);
// The kind of that raw value; nothing for any other text.
std::optional<CanvasPerformanceWork> canvasPerformanceWork(std::string_view rawValue);
