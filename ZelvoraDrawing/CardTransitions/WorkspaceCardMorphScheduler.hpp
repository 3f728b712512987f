#pragma once
// When the card morph's sequences go on: after a pause, or at the next turn of the event loop. A
// seam, so that tests run the pauses by hand.

#include <QObject>

#include <functional>
#include <memory>

class WorkspaceCardMorphScheduler {
 public:
  virtual ~WorkspaceCardMorphScheduler() = default;
  // Runs `job` on the main thread `seconds` from now (0: at the next turn), unless `context` is
  // gone by then.
  virtual void after(double seconds, QObject* context, std::function<void()> job) = 0;

  // Single-shot timers of the event loop.
  static std::shared_ptr<WorkspaceCardMorphScheduler> system();
};
