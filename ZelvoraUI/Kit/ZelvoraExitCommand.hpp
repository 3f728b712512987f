#pragma once
// Wraps a view so that a plain Escape pressed while keyboard focus is inside it runs an action,
// and is not passed on.

#include <QWidget>

#include <functional>

class ZelvoraExitCommand : public QWidget {
 public:
  // Takes `content` (reparented) to fill the wrapper.
  ZelvoraExitCommand(QWidget* content, std::function<void()> action, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* content_;
  std::function<void()> action_;
};
