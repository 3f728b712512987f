/*
 * Ties an editable formula to the widgets that show it: a typesetting label, a caret, a selection
 * box and an optional clear button. Caret, focus and size changes lead to insertionPointChanged(),
 * which updates geometry and layout first and then decides whether the caret shows. The display
 * tree measures y upwards and Qt downwards, so points cross between them through flipTransform_.
 * editing_ tracks whether editing is under way, so that its start and end are each handled once.
 */
#include "Widgets/MTEditableMathLabel.hpp"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "Display/MTMathListDisplay.hpp"
#include "Support/MTException.hpp"
#include "Widgets/MTCancelView.hpp"
#include "Widgets/MTCaretHandle.hpp"
#include "Widgets/MTCaretView.hpp"
#include "Widgets/MTEditableMathLabelDelegate.hpp"
#include "Widgets/MTEditorSelectionBackgroundView.hpp"
#include "Widgets/MTMathKeyboard.hpp"
#include "Widgets/MTViewBackground.hpp"
#include "Widgets/MTViewPinning.hpp"

MTEditableMathLabel::MTEditableMathLabel(QWidget* parent) : QWidget(parent) {
  // Clicks do not focus by themselves: the first click focuses with the caret at the end.
  setFocusPolicy(Qt::TabFocus);
  setMathList(nullptr);
  label_ = new MTMathUILabel(this);
  label_->setGeometry(rect());
  MTPinToSuperview(*label_);
  // Clicks pass through the label to this widget, whose mouse handlers place the caret.
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  label_->setFontSize(30);
  MTSetBackgroundColor(*label_, MTBackgroundColor(*this));
  label_->setTextAlignment(MTMathUILabel::kMTTextAlignmentCenter);
  // Maps y to height - y, in either direction: in a view 100 high, 30 becomes 70.
  flipTransform_ = QTransform(1, 0, 0, -1, 0, height());
  caretView_ = new MTCaretView(this);
  setCaretColor(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 1));
  setMathList(nullptr);
}

MTEditableMathLabel::~MTEditableMathLabel() {
  // removeCaretView() detaches the caret, and Qt deletes only children that are still attached, so
  // a detached caret has to be deleted here.
  if (!caretView_->parentWidget()) delete caretView_;
}

QColor MTEditableMathLabel::caretColor() const { return caretView_->caretColor(); }
void MTEditableMathLabel::setCaretColor(const QColor& color) { caretView_->setCaretColor(color); }

void MTEditableMathLabel::setBackgroundColor(const QColor& color) {
  MTSetBackgroundColor(*this, color);
  MTSetBackgroundColor(*label_, color);
}

void MTEditableMathLabel::setFontSize(double size) {
  label_->setFontSize(size);
  caretView_->setFontSize(size);
  insertionPointChanged();
}

void MTEditableMathLabel::createCancelImage() {
  if (cancelImage_) return;
  cancelImage_ = new MTCancelView([this] { clear(); }, this);
  // A 45-pixel square, 10 in from the right edge and centred vertically: a width of 300 puts it at
  // x 245 to 290. doLayout() repeats this on resize.
  cancelImage_->setGeometry(QRectF(width() - 55, (height() - 45) / 2.0, 45, 45).toAlignedRect());
}

void MTEditableMathLabel::renderMathList() {
  if (label_) label_->setMathList(mathList());
}

void MTEditableMathLabel::notifyTextModified() {
  if (delegate) delegate->textModified(*this);
}

void MTEditableMathLabel::notifyReturnPressed() {
  if (delegate) delegate->returnPressed(*this);
}

void MTEditableMathLabel::clear() {
  // The selection goes first, because insertionPointChanged() shows no caret while there is one.
  setSelectedRange(std::nullopt);
  setMathList(nullptr);
  insertionPointChanged();
  caretView_->showHandle(false);
}

// Layout.

void MTEditableMathLabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  doLayout();
}

void MTEditableMathLabel::doLayout() {
  if (cancelImage_) cancelImage_->setGeometry(QRectF(width() - 55, (height() - 45) / 2.0, 45, 45).toAlignedRect());
  syncGeometry();
  label_->layout();
  insertionPointChanged();
}

// A hidden label hears of no resize until it is shown: geometry is brought up to date on use.
void MTEditableMathLabel::syncGeometry() {
  flipTransform_ = QTransform(1, 0, 0, -1, 0, height());
  if (label_->geometry() != rect()) label_->setGeometry(rect());
  // Layout is requested only when the size differs from the last one seen. This method runs
  // several times in a single refresh, and without the test each run would ask for another layout.
  if (label_->displayList() && label_->size() != lastLayoutSize_) label_->setNeedsLayout();
  lastLayoutSize_ = label_->size();
}

// The refresh.

void MTEditableMathLabel::updateEmptySlots() {
  if (const auto& tree = label_->displayList()) {
    // A null index leaves no slot active, which is what a label that is not being edited should
    // show.
    tree->updateEmptySlotsWithActiveIndex(isFirstResponder() ? insertionIndex() : nullptr);
  }
}

void MTEditableMathLabel::removeCaretView() {
  if (caretView_->parentWidget()) caretView_->setParent(nullptr);
}

// Geometry and layout come first, since the steps after them read positions from the display tree.
// A selection and the caret are never shown together, and a label that is not first responder
// shows neither caret nor clear button.
void MTEditableMathLabel::insertionPointChanged() {
  if (!label_) return;  // still being set up
  syncGeometry();
  label_->layoutSubtreeIfNeeded();
  updateEmptySlots();
  refreshSelectionAppearance();
  if (hasSelection()) {
    removeCaretView();
    return;
  }
  if (!isFirstResponder()) {
    removeCaretView();
    if (cancelImage_) cancelImage_->hide();
    return;
  }
  // Runs before the insertion index is used for the keyboard, the position and the font size, so
  // all of them see the same caret.
  normalizeCaretAtPlaceholder();
  setKeyboardMode();
  const QPointF position = caretRectForIndex(insertionIndex());
  if (position == MTNoCaretPosition) {  // inside a construct with no caret stops: show none rather than a stale one
    removeCaretView();
    return;
  }
  const auto& tree = label_->displayList();
  double size = tree ? tree->caretFontSizeForIndex(insertionIndex()) : 0;
  // Without a tree, or where the tree gives no usable size, the caret takes the label's own font
  // size.
  if (size <= 0) size = fontSize();
  caretView_->setFontSize(size);
  // setPosition() uses the scale that setFontSize() has just stored, and the slot below then
  // overrides the top and height, so these calls must keep their order.
  caretView_->setPosition(flipTransform_.map(position));
  if (tree) {
    const QRectF slot = tree->caretSlotBoundsForIndex(insertionIndex());
    if (slot.height() > 0) caretView_->setSlotBounds(flipTransform_.mapRect(slot));
  }
  if (!caretView_->parentWidget()) {
    // Attaching the caret also makes it show itself and start its blink timer. raise() puts it
    // above the label.
    caretView_->setParent(this);
    caretView_->raise();
    update();
  }
  if (cancelImage_) cancelImage_->show();
  caretView_->delayBlink();
  label_->setNeedsDisplay();
}

void MTEditableMathLabel::setKeyboardMode() {
  // Without a keyboard or a caret there is nothing to reflect. The highlights are cleared before
  // the current position sets its own.
  if (!keyboard || !insertionIndex()) return;
  const MTMathListIndex& caret = *insertionIndex();
  keyboard->setExponentHighlighted(false);
  keyboard->setRadicalHighlighted(false);
  keyboard->setSquareRootHighlighted(false);
  if (caret.hasSubIndexOfType(kMTSubIndexTypeSuperscript)) {
    keyboard->setExponentHighlighted(true);
    keyboard->setEqualsAllowed(false);
  }
  if (caret.subIndexType == kMTSubIndexTypeNumerator) keyboard->setEqualsAllowed(false);
  if (caret.subIndexType == kMTSubIndexTypeDegree) {
    keyboard->setRadicalHighlighted(true);
  } else if (caret.subIndexType == kMTSubIndexTypeRadicand) {
    keyboard->setSquareRootHighlighted(true);
  }
}

// Selection box.

void MTEditableMathLabel::setSelectionBackgroundColor(const QColor& color) {
  selectionBackgroundColor_ = color;
  refreshSelectionAppearance();
}

void MTEditableMathLabel::setInactiveSelectionBackgroundColor(const QColor& color) {
  inactiveSelectionBackgroundColor_ = color;
  refreshSelectionAppearance();
}

void MTEditableMathLabel::selectionChanged() {
  if (!label_) return;
  clearHighlights();
  label_->layout();
  refreshSelectionAppearance();
  updateEmptySlots();
}

void MTEditableMathLabel::refreshSelectionAppearance() {
  if (!label_) return;
  if (hasSelection()) removeCaretView();
  // Stays empty when there is no selection, no display tree or no bounds for the range; the box is
  // then hidden but kept for reuse.
  std::optional<QRectF> bounds;
  if (hasSelection()) {
    syncGeometry();
    label_->layoutSubtreeIfNeeded();
    if (const auto& tree = label_->displayList()) bounds = tree->selectionBoundsForRange(*selectedRange());
  }
  if (bounds) {
    if (!selectionBox_) {
      selectionBox_ = new MTEditorSelectionBackgroundView(this);
      // Stacked under the label so that the formula is drawn over the box.
      selectionBox_->stackUnder(label_);
    }
    // Flips the bounds by hand. In the tree's space bottom() is the upper edge, so with height
    // 100, y 40 and height 20 the box runs from 38 to 60, which includes 2 extra pixels above the
    // selection.
    selectionBox_->setGeometry(
        QRectF(bounds->x(), height() - bounds->bottom() - 2, bounds->width(), bounds->height() + 2).toAlignedRect());
    const QColor& color = isFirstResponder() ? selectionBackgroundColor_ : inactiveSelectionBackgroundColor_;
    MTSetBackgroundColor(*selectionBox_, color.isValid() ? color : QColor(Qt::transparent));
  }
  if (selectionBox_) selectionBox_->setVisible(bounds.has_value());
}

void MTEditableMathLabel::highlightCharacterAtIndex(const MTMathListIndexPtr& index) {
  label_->layoutSubtreeIfNeeded();
  if (const auto& tree = label_->displayList()) {
    tree->highlightCharacterAtIndex(index, highlightColor);
    label_->setNeedsDisplay();
  }
}

// Caret geometry.

QPointF MTEditableMathLabel::caretRectForIndex(const MTMathListIndexPtr& index) {
  syncGeometry();
  label_->layoutSubtreeIfNeeded();
  const auto& tree = label_->displayList();
  return tree ? tree->caretPositionForIndex(index) : QPointF();
}

MTMathListIndexPtr MTEditableMathLabel::closestIndexToPoint(QPointF point) {
  syncGeometry();
  label_->layoutSubtreeIfNeeded();
  const auto& tree = label_->displayList();
  if (!tree) return nullptr;
  // The display's hit test refuses a point over a group, colour or box at the top level (it has
  // no caret stop beside one); such a point places no caret rather than ending the event that
  // asked with an exception.
  try {
    return tree->closestIndexToPoint(flipTransform_.map(point));
  } catch (const MTException&) {
    return nullptr;
  }
}

void MTEditableMathLabel::moveCaretToPoint(QPointF point) {
  setSelectedRange(std::nullopt);
  storeInsertionIndex(closestIndexToPoint(point));
  insertionPointChanged();
}

// Focus and input.

bool MTEditableMathLabel::becomeFirstResponder() {
  if (!acceptsFirstResponder()) return false;
  setFocus(Qt::OtherFocusReason);
  // setFocus() may already have run focusInEvent(), which sets editing_ and starts editing. The
  // test starts it here when no such event came, and prevents a second start when it did.
  if (!editing_) {
    editing_ = true;
    doBecomeFirstResponder();
  }
  return true;
}

bool MTEditableMathLabel::resignFirstResponder() {
  if (!editing_) return true;
  // Cleared before clearFocus(), because focusOutEvent() would otherwise also call
  // doResignFirstResponder().
  editing_ = false;
  if (hasFocus()) clearFocus();
  doResignFirstResponder();
  return true;
}

void MTEditableMathLabel::startEditing() {
  if (!isFirstResponder()) becomeFirstResponder();
}

void MTEditableMathLabel::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus gained with the Tab key arrives here without passing through becomeFirstResponder().
  if (!editing_ && acceptsFirstResponder()) {
    editing_ = true;
    doBecomeFirstResponder();
  }
}

void MTEditableMathLabel::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // A window that goes to the background keeps its first responder.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  if (editing_) {
    editing_ = false;
    doResignFirstResponder();
  }
}

void MTEditableMathLabel::doBecomeFirstResponder() {
  // An index that is already stored is kept, so editing resumes at the same place. The keyboard is
  // told before the refresh that sets its highlights, and the delegate last, once the caret is in
  // place.
  if (!insertionIndex()) storeInsertionIndex(caretOrEnd());
  if (keyboard) keyboard->startedEditing(*this);
  insertionPointChanged();
  if (delegate) delegate->didBeginEditing(*this);
}

void MTEditableMathLabel::doResignFirstResponder() {
  if (keyboard) keyboard->finishedEditing(*this);
  insertionPointChanged();
  // insertionPointChanged() returns early in several cases, so the caret and the active slot are
  // cleared here whichever path it took.
  removeCaretView();
  if (const auto& tree = label_->displayList()) tree->updateEmptySlotsWithActiveIndex(nullptr);
  if (delegate) delegate->didEndEditing(*this);
}

void MTEditableMathLabel::handleTapAtPoint(QPointF point) {
  setSelectedRange(std::nullopt);
  if (isFirstResponder()) {
    const MTMathListIndexPtr nearest = closestIndexToPoint(point);
    // A tap that matches no caret stop falls back to caretOrEnd() instead of storing a null index.
    storeInsertionIndex(nearest ? nearest : caretOrEnd());
    caretView_->showHandle(false);
    insertionPointChanged();
  } else {
    // Dropping the old index makes doBecomeFirstResponder() choose a new one, so the first tap
    // does not place the caret at the tapped point.
    storeInsertionIndex(nullptr);
    caretView_->showHandle(false);
    startEditing();
  }
}

void MTEditableMathLabel::keyPressEvent(QKeyEvent* event) {
  // Backspace is tested before the text, since its text is a control character. Keys with no text
  // or an unprintable first character go to the base class.
  if (event->key() == Qt::Key_Backspace) {
    deleteBackward();
    return;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text.at(0).isPrint()) {
    insertText(text.toStdU16String());
    return;
  }
  QWidget::keyPressEvent(event);
}

void MTEditableMathLabel::mousePressEvent(QMouseEvent* event) {
  if (!tapEnabled_) {
    QWidget::mousePressEvent(event);
    return;
  }
  // Accepting the press keeps it from going on to the parent; the caret moves only on release.
  event->accept();
}

void MTEditableMathLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the widget cancels the tap.
  if (!tapEnabled_ || !rect().contains(event->position().toPoint())) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  handleTapAtPoint(event->position());
}
