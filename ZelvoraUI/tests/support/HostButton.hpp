#pragma once
// A host's push button for panels that take a button factory: the label inside, a click or a
// keyboard activation runs the action.

#include <QAbstractButton>
#include <QHBoxLayout>

#include <functional>

class HostButton : public QAbstractButton {
 public:
  HostButton(QWidget* label, std::function<void()> action) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    setFocusPolicy(Qt::StrongFocus);
    QObject::connect(this, &QAbstractButton::clicked, [action] { action(); });
  }
  QSize sizeHint() const override { return layout()->sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {}
};
