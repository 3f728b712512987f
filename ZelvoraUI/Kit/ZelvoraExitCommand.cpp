/*
 * Fills itself with one view and catches the Escape presses that the focused widget inside leaves
 * unhandled, as Qt passes an ignored key event up to the parent.
 */
#include "Kit/ZelvoraExitCommand.hpp"

#include <QKeyEvent>
#include <QVBoxLayout>

ZelvoraExitCommand::ZelvoraExitCommand(QWidget* content, std::function<void()> action, QWidget* parent)
    : QWidget(parent), content_(content), action_(std::move(action)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content_);
}

void ZelvoraExitCommand::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && action_) {
    action_();
    return;
  }
  // The base class ignores other keys, so they travel on to the parent.
  QWidget::keyPressEvent(event);
}
