#include "View/CanvasMetalContext.hpp"

CanvasMetalContext& CanvasMetalContext::shared() {
  // Never destroyed: a frame may still be rendering when the process ends.
  static CanvasMetalContext* const context = new CanvasMetalContext;
  return *context;
}

CanvasMetalContext::CanvasMetalContext() {
  renderQueue_.setObjectName("org.zelvora.native-canvas-metal");
  renderQueue_.setMaxThreadCount(1);
  renderQueue_.setThreadPriority(QThread::HighestPriority);
}

void CanvasMetalContext::submit(std::function<void()> job) { renderQueue_.start(std::move(job)); }
