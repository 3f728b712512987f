#pragma once
// The editing model behind an editable formula: the math list, the caret (a list position) and the
// selection (a list range), with the calculator-style typing and deletion rules, caret navigation
// through the nested formula, selections, pasting and the LaTeX export. The view that shows the
// formula derives from it and answers the hooks: drawing the list, caret geometry from its display
// tree, focus, and the notifications it passes on to its delegate.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QPointF>

#include "MathList/MTMathList.hpp"
#include "MathList/MTMathListIndex.hpp"
#include "MathList/MTMathListRange.hpp"

class MTMathListEditor {
 public:
  MTMathListEditor();
  virtual ~MTMathListEditor() = default;
  MTMathListEditor(const MTMathListEditor&) = delete;
  MTMathListEditor& operator=(const MTMathListEditor&) = delete;

  // The formula. The given list itself is edited (no copy); null means a new empty list. The
  // selection is cleared and the caret goes to the end.
  const MTMathListPtr& mathList() const { return mathList_; }
  void setMathList(MTMathListPtr list);
  bool hasText() const { return !mathList_->atoms().empty(); }

  // The caret; null before editing begins. Setting null puts it at the end of the list.
  const MTMathListIndexPtr& insertionIndex() const { return insertionIndex_; }
  void setInsertionIndex(MTMathListIndexPtr index);
  // The refresh after every caret move and edit. Here: with the focus and no selection, empty
  // slots show "□" and the caret stands just before an adjacent slot's placeholder.
  virtual void insertionPointChanged();

  // Typing and deletion.
  void insertText(const std::u16string& text);
  static MTMathAtomPtr atomForCharacter(char16_t character);
  static bool isNumeric(char16_t character);
  static bool isTrigFunction(const std::u16string& text);
  void handleExponentButton();
  void handleSubscriptButton();
  void handleSlashButton();
  void handleRadical(bool withDegree);
  // The position just after the atom carrying the outermost branch of that type in the path.
  static MTMathListIndexPtr getIndexAfterSpecialStructure(const MTMathListIndexPtr& index, MTMathListSubIndexType type);
  // The position after every radical enclosing the index.
  static MTMathListIndexPtr getOutOfRadical(const MTMathListIndexPtr& index);
  // Handles "(" and ")"; false for any other text.
  bool handleParenthesis(const std::u16string& text);
  void insertParens();
  void insertAbsValue();
  void removePlaceholderIfPresent();
  bool updatePlaceholderIfPresent(const MTMathAtomPtr& atom);
  void deleteBackward();
  bool deleteBackwardAcrossBoundary();
  void deleteSelection();

  // Caret navigation: every caret position in document order, and moves through it.
  std::vector<MTMathListIndexPtr> nativeCaretPositions() const;
  void moveCaretHorizontally(std::int64_t step);
  void moveCaretLeft() { moveCaretHorizontally(-1); }
  void moveCaretRight() { moveCaretHorizontally(1); }
  void moveCaretVertically(bool up);
  void moveCaretUp() { moveCaretVertically(true); }
  void moveCaretDown() { moveCaretVertically(false); }
  // prefix + (0), or prefix + (the list's count) at the right end.
  static MTMathListIndexPtr indexInBranch(const MTMathList& list, const MTMathListIndexPtr& prefix, bool rightEnd);
  bool moveCaretToSiblingBranch(bool forward);
  bool moveCaretToNextBranch() { return moveCaretToSiblingBranch(true); }
  bool moveCaretToPreviousBranch() { return moveCaretToSiblingBranch(false); }
  void moveCaretToFirstPlaceholder();

  // Selections cover whole atoms of one list.
  MTMathListRange rangeFromIndex(const MTMathListIndexPtr& from, const MTMathListIndexPtr& to) const;
  const std::optional<MTMathListRange>& selectedRange() const { return selectedRange_; }
  // A range that does not fit the formula is ignored; the caret does not move.
  void setSelectedRange(const std::optional<MTMathListRange>& range);
  void selectAll();
  // Copies of the selected atoms.
  MTMathListPtr selectedMathList() const;

  // Pastes copies of the list's atoms at the caret, replacing the selection or a placeholder.
  void insertMathListAtCaret(const MTMathList& list);
  // Inserts the list's atoms themselves at the top-level position nearest the point.
  void insertMathListAtPoint(const MTMathList& list, QPointF point);

  // The formula as LaTeX: empty slots as spaces, parenthesised unruled fractions as binomials.
  std::u16string latexString() const { return latexForList(*mathList_); }
  std::u16string selectedLatexString() const { return latexForList(*selectedMathList()); }
  // Where the index falls in latexString, in UTF-16 units; null gives its length.
  std::size_t latexOffsetForIndex(const MTMathListIndexPtr& index) const;
  static std::u16string latexForList(const MTMathList& list);

  // Gives every placeholder of the list and its scripts, fractions and radicals the nucleus "□".
  static void clearPlaceholders(const MTMathList& list);

 protected:
  // The drawn formula takes the (changed) list.
  virtual void renderMathList() {}
  virtual void notifyTextModified() {}
  virtual void notifyReturnPressed() {}
  virtual bool hasEditingFocus() const { return true; }
  // After a selection was stored or cleared.
  virtual void selectionChanged() {}
  // The caret's baseline point for the index in the drawn formula's space; (-1, -1) for none.
  virtual QPointF caretRectForIndex(const MTMathListIndexPtr& index);
  // The position nearest a point in the view's space; null for none.
  virtual MTMathListIndexPtr closestIndexToPoint(QPointF point);

  // The model's part of the refresh: placeholders shown and the caret kept off them.
  void normalizeCaretAtPlaceholder();
  // Edits start from the caret a focused refresh would have left, also while unfocused.
  void settleCaretForEdit();
  // Sets the caret without a refresh.
  void storeInsertionIndex(MTMathListIndexPtr index) { insertionIndex_ = std::move(index); }
  bool hasSelection() const { return selectedRange_ && selectedRange_->length() > 0; }
  MTMathListIndexPtr caretOrEnd() const;

 private:
  void refreshAfterEdit();
  void insertStructureAtCaret(const MTMathAtomPtr& atom, MTMathListSubIndexType enter);
  void handleScriptButton(MTMathListSubIndexType type);
  void leaveNucleusPosition();
  void insertPair(char16_t left, char16_t right);

  MTMathListPtr mathList_;
  MTMathListIndexPtr insertionIndex_;
  std::optional<MTMathListRange> selectedRange_;
};
