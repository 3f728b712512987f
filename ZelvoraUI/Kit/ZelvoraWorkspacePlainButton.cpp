#include "Kit/ZelvoraWorkspacePlainButton.hpp"

ZelvoraWorkspacePlainButton::ZelvoraWorkspacePlainButton(QBoxLayout::Direction direction, QWidget* parent)
    : QAbstractButton(parent), layout_(new QBoxLayout(direction, this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  setFocusPolicy(Qt::TabFocus);
  // A button asks for its label's width but, like its label, can be narrowed below it.
  setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

void ZelvoraWorkspacePlainButton::addLabel(QWidget* widget, Qt::Alignment alignment) {
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout_->addWidget(widget, 0, alignment);
}

// With the button's own contents margins, inside which its label is laid out.
QSize ZelvoraWorkspacePlainButton::sizeHint() const { return layout_->totalSizeHint(); }

void ZelvoraWorkspacePlainButton::paintEvent(QPaintEvent*) {}
