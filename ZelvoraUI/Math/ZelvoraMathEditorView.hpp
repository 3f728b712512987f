#pragma once
// The application's one-line math field over the engine's editable label. It filters and rewrites
// typing through the math input policy, keeps its own undo and redo history of whole snapshots,
// replaces the engine's key and mouse handling, draws the field's chrome, sizes itself (50 points,
// 60 with a fraction or binomial, 34 in parameter mode), follows its owner's focus requests and
// reports every change as LaTeX. The owner's value travels in a loop without echo: the LaTeX last
// published or accepted is remembered, and configuring with it again changes nothing.
//
// Keys are read as the application's key codes (Qt keys mapped to them); Command is Ctrl, Control
// is Meta and Option is Alt.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QPainterPath>

#include "Kit/ZelvoraPalette.hpp"
#include "Math/ZelvoraMathForeground.hpp"
#include "Widgets/MTEditableMathLabel.hpp"
#include "Widgets/MTEditableMathLabelDelegate.hpp"

class ZelvoraMathEditorView : public MTEditableMathLabel, private MTEditableMathLabelDelegate {
 public:
  // The editor's state at one moment: a copy of the list, the caret, the selection and the LaTeX.
  struct Snapshot {
    MTMathListPtr list;
    MTMathListIndexPtr caret;
    std::optional<MTMathListRange> selection;
    std::u16string latex;
  };
  // The actions a menu item can stand for.
  enum class Action { none, undo, redo, copy, cut, paste, selectAll, other };

  explicit ZelvoraMathEditorView(QWidget* parent = nullptr);

  std::function<void(const std::u16string&)> onEdit = [](const std::u16string&) {};
  std::function<void(const std::u16string&)> onCommit = [](const std::u16string&) {};
  std::function<void(bool)> onFocus = [](bool) {};
  std::optional<std::function<void()>> onCancel;
  std::function<void(const std::u16string&)> onError = [](const std::u16string&) {};

  void configure(const std::u16string& latex, double fontSize, std::optional<double> fieldHeight,
                 std::optional<double> padding, std::optional<std::vector<std::u16string>> parameterNames, bool enabled,
                 bool dark, ZelvoraMathForeground foreground, const QString& accessibilityLabel,
                 std::optional<bool> focused);

  double fieldHeight() const { return fieldHeight_; }
  bool isEnabledField() const { return enabled_; }
  bool isParameterMode() const { return parameters_.has_value(); }
  const std::optional<std::u16string>& lastValue() const { return lastValue_; }
  const std::vector<Snapshot>& undoEntries() const { return undoEntries_; }
  const std::vector<Snapshot>& redoEntries() const { return redoEntries_; }
  const MTMathListIndexPtr& selectionAnchor() const { return selectionAnchor_; }
  std::optional<bool> wantsFocus() const { return wantsFocus_; }
  // The chrome as last applied: ring (path in the view's space, shown or not), border and fill.
  const QPainterPath& focusRingPath() const { return focusRingPath_; }
  bool focusRingVisible() const { return ringVisible_; }
  QColor focusRingColor() const { return ringColor_; }
  QColor fieldBackground() const { return background_; }
  QColor borderColor() const { return borderColor_; }
  double cornerRadius() const { return isParameterMode() ? 0 : 6; }

  void publishEdit();
  void commit();
  void cancel();
  void refreshAppearance();
  void applyFocusRequest();

  // Responder actions.
  void insertTextAction(const QString& text);
  void deleteBackwardAction();
  void deleteToBeginningOfLine();
  void copy();
  void cut();
  void paste();
  void undo();
  void redo();
  void selectAllAction();
  void insertNewline() { commit(); }
  void cancelOperation() { cancel(); }
  bool validateItem(Action action) const;

  bool acceptsFirstResponder() const override { return enabled_; }
  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void textModified(MTEditableMathLabel&) override;
  void returnPressed(MTEditableMathLabel&) override { commit(); }
  void didBeginEditing(MTEditableMathLabel&) override;
  void didEndEditing(MTEditableMathLabel&) override;

  void applyChrome(bool focused);
  void layoutFocusRing();
  void queueRefresh();

  // Edits and history.
  Snapshot captureSnapshot() const;
  void restore(const Snapshot& snapshot);
  void performEdit(const std::function<void()>& body);
  void stepHistory(std::vector<Snapshot>& from, std::vector<Snapshot>& to);
  void insertTypedText(const QString& text);
  void insertShortcutExpansion(const std::string& value);
  static void fillPlaceholders(const MTMathList& list);
  void copySelection() const;
  void pasteFromPasteboard();
  void selectNextAtom();
  void deleteToLineStart();
  void forwardDelete();
  static MTMathListIndexPtr advance(MTMathListIndexPtr index, std::uint64_t count);
  void selectBetween(const MTMathListIndexPtr& from, const MTMathListIndexPtr& to);

  // Keys and pointer.
  void handleKeyDown(QKeyEvent& event);
  void interpretKeyEvent(QKeyEvent& event);
  void handleTab(bool backward);
  void moveHorizontally(bool left, bool extending);
  void moveWith(const std::function<void()>& move, bool extending);
  void branchStart();
  void branchEnd();
  void handleMouseDown(QPointF point, int clickCount);
  void handleMouseDragged(QPointF point);

  bool enabled_ = true;
  double fieldHeight_ = 50;
  std::optional<double> declaredHeight_;
  std::optional<std::vector<std::u16string>> parameters_;
  std::optional<std::u16string> lastValue_;
  bool applying_ = false;
  int transactionDepth_ = 0;
  std::vector<Snapshot> undoEntries_;
  std::vector<Snapshot> redoEntries_;
  MTMathListIndexPtr selectionAnchor_;
  MTMathListIndexPtr dragAnchor_;
  std::optional<bool> wantsFocus_;
  bool dark_ = false;
  QPainterPath focusRingPath_;
  bool ringVisible_ = false;
  QColor ringColor_;
  QColor background_ = Qt::transparent;
  QColor borderColor_ = Qt::transparent;
  QElapsedTimer lastClick_;
  int clickCount_ = 0;
};
