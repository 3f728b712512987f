#pragma once
// How a calculator view follows the controller: every announced change schedules one rebuild on
// a later turn of the event loop, so the view reads the new state, and changes announced before
// that turn share it.

#include <functional>
#include <memory>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ChainDynamicsController.hpp"

class ChainDynamicsRedraw {
 public:
  ChainDynamicsRedraw(QWidget& view, const zelvora::ChainDynamicsController& controller, std::function<void()> rebuild)
      : pending_(std::make_shared<bool>(false)) {
    subscription_ = controller.objectWillChange().add(
        [view = QPointer<QWidget>(&view), pending = pending_, rebuild = std::move(rebuild)] {
          if (*pending || view == nullptr) return;
          *pending = true;
          QTimer::singleShot(0, view, [pending, rebuild] {
            *pending = false;
            rebuild();
          });
        });
  }

 private:
  std::shared_ptr<bool> pending_;
  zelvora::Subscription subscription_;
};
