#pragma once
// The editable formula field: a math list edited through the editing model, shown by a rendered
// math label pinned to its bounds, with the blinking caret, the clear button and the selection
// box laid over it. The label's space is Qt's (y down); the rendered formula's is the display
// tree's (y up), mapped by flipTransform.
//
// Focus: the label edits while it is the first responder (focused); a click on an unfocused label
// focuses it with the caret at the end, later clicks place the caret. Typed text goes through
// insertText one key at a time, backspace through deleteBackward.

#include <QColor>
#include <QTransform>
#include <QWidget>

#include "Editing/MTMathListEditor.hpp"
#include "Widgets/MTMathUILabel.hpp"

class MTCancelView;
class MTCaretView;
class MTEditableMathLabelDelegate;
class MTEditorSelectionBackgroundView;
class MTMathKeyboard;

class MTEditableMathLabel : public QWidget, public MTMathListEditor {
 public:
  explicit MTEditableMathLabel(QWidget* parent = nullptr);
  ~MTEditableMathLabel() override;

  // Appearance.
  QColor textColor() const { return label_->textColor(); }
  void setTextColor(const QColor& color) { label_->setTextColor(color); }
  QColor caretColor() const;
  void setCaretColor(const QColor& color);
  void setBackgroundColor(const QColor& color);
  double fontSize() const { return label_ ? label_->fontSize() : 30; }
  void setFontSize(double size);
  MTMathUILabel::EdgeInsets contentInsets() const { return label_->contentInsets(); }
  void setContentInsets(const MTMathUILabel::EdgeInsets& insets) { label_->setContentInsets(insets); }
  QSizeF mathDisplaySize() const { return label_->intrinsicContentSize(); }
  MTMathUILabel& renderedLabel() const { return *label_; }
  const QTransform& flipTransform() const { return flipTransform_; }
  QColor highlightColor = QColor::fromRgbF(0.8f, 0, 0, 1);
  void setSelectionBackgroundColor(const QColor& color);
  void setInactiveSelectionBackgroundColor(const QColor& color);
  void refreshSelectionAppearance();
  void highlightCharacterAtIndex(const MTMathListIndexPtr& index);
  void clearHighlights() { label_->setNeedsLayout(); }
  void enableTap(bool enabled) { tapEnabled_ = enabled; }
  // Creates the clear button once.
  void createCancelImage();
  MTCancelView* cancelImage() const { return cancelImage_; }
  MTCaretView& caretView() const { return *caretView_; }
  // Absent until a selection was first shown.
  MTEditorSelectionBackgroundView* selectionBox() const { return selectionBox_; }

  // Not owned; the owner clears them before they go.
  MTEditableMathLabelDelegate* delegate = nullptr;
  MTMathKeyboard* keyboard = nullptr;

  // Empties the formula without telling the delegate.
  void clear();

  // Caret geometry: the caret's baseline point in the rendered formula's space (zero without a
  // tree), and the position nearest a point in the label's space.
  QPointF caretRectForIndex(const MTMathListIndexPtr& index) override;
  MTMathListIndexPtr closestIndexToPoint(QPointF point) override;
  void moveCaretToPoint(QPointF point);
  void insertionPointChanged() override;

  // Focus.
  virtual bool acceptsFirstResponder() const { return true; }
  bool isFirstResponder() const { return editing_; }
  bool becomeFirstResponder();
  bool resignFirstResponder();
  void startEditing();
  void handleTapAtPoint(QPointF point);

 protected:
  void renderMathList() override;
  void notifyTextModified() override;
  void notifyReturnPressed() override;
  bool hasEditingFocus() const override { return editing_; }
  void selectionChanged() override;

  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void doLayout();
  void syncGeometry();
  void doBecomeFirstResponder();
  void doResignFirstResponder();
  void setKeyboardMode();
  void removeCaretView();
  void updateEmptySlots();

  MTMathUILabel* label_ = nullptr;
  MTCaretView* caretView_ = nullptr;
  MTCancelView* cancelImage_ = nullptr;
  MTEditorSelectionBackgroundView* selectionBox_ = nullptr;
  QTransform flipTransform_;
  QSize lastLayoutSize_;
  QColor selectionBackgroundColor_;
  QColor inactiveSelectionBackgroundColor_;
  bool tapEnabled_ = true;
  bool editing_ = false;
};
