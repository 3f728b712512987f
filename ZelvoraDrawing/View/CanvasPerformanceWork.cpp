/*
 * Maps work kinds to names and back; a new kind needs both a case in rawValue and a place in the
 * list the reverse lookup walks.
 */
#include "View/CanvasPerformanceWork.hpp"

std::string_view rawValue(CanvasPerformanceWork work) {
  switch (work) {
    case CanvasPerformanceWork::canvasDraw:
      return "canvasDraw";
    case CanvasPerformanceWork::scenePreparation:
      return "scenePreparation";
  }
  return {};
}

std::optional<CanvasPerformanceWork> canvasPerformanceWork(std::string_view text) {
  for (CanvasPerformanceWork work : {CanvasPerformanceWork::canvasDraw, CanvasPerformanceWork::scenePreparation}) {
    if (rawValue(work) == text) return work;
  }
  return std::nullopt;
}
