#include "CardTransitions/WorkspaceCardMorphEdges.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Drawing/CanvasPoolWork.hpp"

struct WorkspaceCardMorphEdges::Made {
  std::function<CanvasScene()> make;
  // Set by the thread that makes the scene, the pool's or the taker's, whichever comes first.
  std::atomic<bool> claimed{false};
  std::atomic<bool> abandoned{false};
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::optional<CanvasPreparedScene> scene;
  std::exception_ptr error;
  // Who asked to hear of the scene made on the pool.
  QPointer<QObject> context;
  std::function<void()> made;

  // `onPool`: the pool's thread, which tells whoever asked.
  void run(bool onPool) {
    if (claimed.exchange(true)) return;
    std::optional<CanvasPreparedScene> result;
    std::exception_ptr failure;
    if (!abandoned) {
      try {
        CanvasPreparedScene prepared(make());
        prepared.prepare();
        result = std::move(prepared);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    // What it read goes with the thread that made the scene.
    make = nullptr;
    QPointer<QObject> told;
    std::function<void()> tell;
    {
      const std::lock_guard lock(mutex);
      scene = std::move(result);
      error = failure;
      done = true;
      if (onPool) {
        told = context;
        tell = std::exchange(this->made, nullptr);
      }
    }
    ended.notify_all();
    if (tell) post(std::move(told), std::move(tell));
  }

  // `tell` on the main thread, while `context` lives there.
  static void post(QPointer<QObject> context, std::function<void()> tell) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    QMetaObject::invokeMethod(
        application,
        [context = std::move(context), tell = std::move(tell)] {
          if (context) tell();
        },
        Qt::QueuedConnection);
  }
};

WorkspaceCardMorphEdges::WorkspaceCardMorphEdges(std::function<CanvasScene()> make) : made_(std::make_shared<Made>()) {
  made_->make = std::move(make);
  CanvasPoolWork::pool().start([made = made_] { made->run(true); });
}

WorkspaceCardMorphEdges::~WorkspaceCardMorphEdges() {
  made_->abandoned = true;
}

void WorkspaceCardMorphEdges::whenMade(QObject* context, std::function<void()> made) {
  const std::lock_guard lock(made_->mutex);
  if (made_->done) {
    Made::post(context, std::move(made));
    return;
  }
  made_->context = context;
  made_->made = std::move(made);
}

CanvasPreparedScene WorkspaceCardMorphEdges::take() {
  if (taken_) throw std::logic_error("The morph's edges are taken once.");
  taken_ = true;
  made_->run(false);
  std::unique_lock lock(made_->mutex);
  made_->ended.wait(lock, [this] { return made_->done; });
  if (made_->error) std::rethrow_exception(made_->error);
  return std::move(*made_->scene);
}
