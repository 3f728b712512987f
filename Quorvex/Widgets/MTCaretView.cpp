/*
 * Lays out and blinks a caret whose bar and drag handle are child widgets. The setters record an
 * origin and a scale, from which doLayout() derives all geometry. scale_ sizes the bar and handle,
 * while baselineScale_ sets how far the bar's top lies above the baseline. Gaining or losing a
 * parent starts or stops the blinking.
 */
#include "Widgets/MTCaretView.hpp"

#include <QEvent>

#include "Widgets/MTCaretHandle.hpp"
#include "Widgets/MTEditableMathLabel.hpp"
#include "Widgets/MTViewBackground.hpp"

MTCaretView::MTCaretView(MTEditableMathLabel* editor)
    : blinker_(new QWidget(this)), handle_(new MTCaretHandle(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  scale_ = baselineScale_ = editor ? editor->fontSize() / 30 : 1;
  blinker_->setAttribute(Qt::WA_TransparentForMouseEvents);
  handle_->setFrame({0, 0, 15 * scale_, 20 * scale_});
  handle_->hide();
  handle_->setLabel(editor);
  doLayout();
}

QRectF MTCaretView::barFrame() const { return {origin_.x(), origin_.y(), 1, 30 * scale_}; }

void MTCaretView::setPosition(QPointF position) {
  // With a 30-point font, a baseline point of (100, 80) puts the bar's corner at (99, 57). A new
  // baseline size therefore has to be set before the position.
  origin_ = {position.x() - 1, position.y() + 1 - 24 * baselineScale_};
  doLayout();
}

void MTCaretView::setFontSize(double size) {
  scale_ = baselineScale_ = size / 30;
  doLayout();
}

void MTCaretView::setBaselineFontSize(double size) { baselineScale_ = size / 30; }

void MTCaretView::setSlotBounds(const QRectF& slot) {
  // Replaces the height and top set earlier but keeps x, so it belongs after setPosition(). A slot
  // 45 high gives a scale of 1.5.
  scale_ = slot.height() / 30;
  origin_.setY(slot.y());
  doLayout();
}

void MTCaretView::showHandle(bool shown) { handle_->setVisible(shown); }

// isHidden() reads the bar's own flag, so the toggle still works while an ancestor is hidden.
void MTCaretView::blink() { blinker_->setVisible(blinker_->isHidden()); }

void MTCaretView::delayBlink() {
  show();
  blinker_->show();
  if (blinkTimer_) blinkTimer_->start(700);
}

void MTCaretView::setCaretColor(const QColor& color) {
  caretColor_ = color;
  handle_->setColor(color);
  MTSetBackgroundColor(*blinker_, color);
}

// The widget spans the bar and the handle; children are placed relative to its corner.
void MTCaretView::doLayout() {
  const QRectF bar(0, 0, 1, 30 * scale_);
  const QRectF handle(-6 * scale_, 40 * scale_, 15 * scale_, 20 * scale_);
  const QRectF area = handle.adjusted((handle.width() - 44) / 2, (handle.height() - 44) / 2, 0, 0);
  const QRect span = bar.united(handle).united(area.adjusted(0, 0, 44 - handle.width(), 44 - handle.height()))
                         .translated(origin_)
                         .toAlignedRect();
  setGeometry(span);
  const QPointF corner = span.topLeft();
  blinker_->setGeometry(bar.translated(origin_ - corner).toAlignedRect());
  handle_->setFrame(handle.translated(origin_ - corner));
}

bool MTCaretView::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::ParentChange) didMoveToSuperview();
  return handled;
}

void MTCaretView::didMoveToSuperview() {
  // Qt hides a widget when its parent changes, so it must be shown again.
  if (parentWidget()) show();
  if (parentWidget()) {
    delete blinkTimer_;
    blinkTimer_ = new QTimer(this);
    blinkTimer_->callOnTimeout(this, [this] {
      // Returns to the normal pace after the longer wait that delayBlink() sets.
      blinkTimer_->setInterval(500);
      blink();
    });
    blinkTimer_->start(500);
    delayBlink();
  } else {
    delete blinkTimer_;
    blinkTimer_ = nullptr;
  }
}
