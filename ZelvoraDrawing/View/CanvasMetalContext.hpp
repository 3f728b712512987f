#pragma once
// The process-wide render queue of blurred canvas frames: one worker thread shared by every view,
// so frames render one after another off the main thread. It always exists.

#include <QThreadPool>

#include <functional>

class CanvasMetalContext {
 public:
  // Created on first use, once per process.
  static CanvasMetalContext& shared();

  // Runs `job` on the render thread, after the jobs submitted before it.
  void submit(std::function<void()> job);
  QThreadPool& renderQueue() { return renderQueue_; }

 private:
  CanvasMetalContext();

  QThreadPool renderQueue_;
};
