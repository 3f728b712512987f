#pragma once
// The edges' scene of a card morph's destination, made and prepared on the thread pool from the
// moment the destination is measured: the click that opens a card and the flight that follows go
// on while a dense chain's thousands of edges are laid out, and the reveal takes them. Begun and
// taken on one thread; let go of untaken, the scene is not made if the pool has not begun it.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "Scene/CanvasScene.hpp"
#include "View/CanvasPreparedScene.hpp"

class WorkspaceCardMorphEdges {
 public:
  // Begins `make` on the pool, then the preparation of the scene it makes; `make` runs on another
  // thread and owns what it reads.
  explicit WorkspaceCardMorphEdges(std::function<CanvasScene()> make);
  ~WorkspaceCardMorphEdges();
  WorkspaceCardMorphEdges(const WorkspaceCardMorphEdges&) = delete;
  WorkspaceCardMorphEdges& operator=(const WorkspaceCardMorphEdges&) = delete;

  // Calls `made` on the main thread, after the turn that asked, once the scene is made or failed to
  // be on the pool (not when the taker makes it, nor after `context` has gone). One at a time.
  void whenMade(QObject* context, std::function<void()> made);
  // The scene, prepared: made on this thread if the pool has not begun it, else waited for.
  // Throws what making or preparing the scene threw. Once only (std::logic_error after).
  CanvasPreparedScene take();
  bool taken() const { return taken_; }

 private:
  struct Made;
  std::shared_ptr<Made> made_;
  bool taken_ = false;
};
