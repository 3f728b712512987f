/*
 * Hands each job to a single-shot Qt timer bound to the context object, through one stateless
 * scheduler shared by all callers.
 */
#include "CardTransitions/WorkspaceCardMorphScheduler.hpp"

#include <QTimer>

#include <cmath>

namespace {

class SystemScheduler final : public WorkspaceCardMorphScheduler {
 public:
  void after(double seconds, QObject* context, std::function<void()> job) override {
    // Rounded to the nearest millisecond, with negative pauses taken as 0: 0.0004 s becomes 0 ms.
    const auto milliseconds = static_cast<int>(std::lround(std::max(seconds, 0.0) * 1000));
    QTimer::singleShot(milliseconds, context, std::move(job));
  }
};

}  // namespace

std::shared_ptr<WorkspaceCardMorphScheduler> WorkspaceCardMorphScheduler::system() {
  static const auto scheduler = std::make_shared<SystemScheduler>();
  return scheduler;
}
