// Edits of the math field: every change is one transaction that records one undo snapshot and
// publishes the LaTeX once; typed text passes the math input policy and expands shortcut words;
// the clipboard carries LaTeX as "application/x-latex" and as plain text.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBoundaryFinder>

#include "Builder/MTMathListBuilder.hpp"
#include "ExactValues/ChainMathInputPolicy.hpp"
#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTRadical.hpp"
#include "Math/ZelvoraMathEditorView.hpp"

namespace {

const QString kLatexType = QStringLiteral("application/x-latex");

std::string utf8(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)).toStdString(); }

// An empty list stays a list: it still means parameter mode, while no list means a free field.
ChainMathInputPolicy::ParameterNames policyNames(const std::optional<std::vector<std::u16string>>& names) {
  if (!names) return std::nullopt;
  std::vector<std::string> converted;
  for (const auto& name : *names) converted.push_back(utf8(name));
  return converted;
}

}  // namespace

ZelvoraMathEditorView::Snapshot ZelvoraMathEditorView::captureSnapshot() const {
  // The list is copied because later edits work on the label's own list and would alter the
  // snapshot.
  return {mathList()->copy(), insertionIndex(), selectedRange(), latexString()};
}

void ZelvoraMathEditorView::restore(const Snapshot& snapshot) {
  applying_ = true;
  setMathList(snapshot.list->copy());
  setInsertionIndex(snapshot.caret);
  setSelectedRange(snapshot.selection);
  selectionAnchor_.reset();
  applying_ = false;
  publishEdit();
}

// Wraps an edit as one undo step. Nested calls only raise the depth; the outermost one holds the
// snapshot, and textModified stays quiet until it ends. If the body throws, the depth is lowered
// again, since a count left above zero would silence later edits.
void ZelvoraMathEditorView::performEdit(const std::function<void()>& body) {
  std::optional<Snapshot> before;
  if (transactionDepth_ == 0) before = captureSnapshot();
  ++transactionDepth_;
  try {
    body();
  } catch (...) {
    --transactionDepth_;
    throw;
  }
  --transactionDepth_;
  // Compares LaTeX, so a body that only moved the caret or the selection leaves no undo step and
  // reports nothing.
  if (!before || latexString() == before->latex) return;
  undoEntries_.push_back(std::move(*before));
  redoEntries_.clear();
  publishEdit();
}

// Undo and redo are this one step with the stacks swapped. With A and B on the undo stack and C
// shown, undo puts C on the redo stack and shows B; redo then puts B back and shows C. It stays
// outside performEdit, which would record the step and clear the redo stack.
void ZelvoraMathEditorView::stepHistory(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
  if (!enabled_ || from.empty()) return;
  Snapshot top = std::move(from.back());
  from.pop_back();
  to.push_back(captureSnapshot());
  restore(top);
}

MTMathListIndexPtr ZelvoraMathEditorView::advance(MTMathListIndexPtr index, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) index = index->next();
  return index;
}

// Feeds the text in one user-perceived character at a time, so a letter with a combining accent
// stays whole. LaTeX, selection and caret are read anew each time because the insertion before may
// have changed them, and a character the policy refuses is skipped while the rest go on.
void ZelvoraMathEditorView::insertTypedText(const QString& text) {
  const ChainMathInputPolicy& policy = ChainMathInputPolicy::standard();
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  qsizetype from = 0;
  for (qsizetype to = graphemes.toNextBoundary(); to != -1; from = to, to = graphemes.toNextBoundary()) {
    const QString character = text.mid(from, to - from);
    const std::u16string latex = latexString();
    const auto selection = selectedRange();
    const MTMathListIndexPtr start =
        selection ? selection->start() : (insertionIndex() ? insertionIndex() : MTMathListIndex::level0Index(0));
    const MTMathListIndexPtr end = selection ? advance(start, selection->length()) : start;
    if (!policy.handleTypedText(character.toStdString(), utf8(latex), latexOffsetForIndex(start),
                                latexOffsetForIndex(end), policyNames(parameters_))) {
      continue;
    }
    // LaTeX math ignores a plain space, so the control space is inserted in its place.
    if (character == QStringLiteral(" ")) {
      if (const MTMathListPtr space = MTMathListBuilder::buildFromString(u"\\ ")) insertMathListAtCaret(*space);
      continue;
    }
    if (!parameters_ && !selection && insertionIndex()) {
      const std::u16string prefix = latex.substr(0, std::min(latex.size(), latexOffsetForIndex(insertionIndex())));
      const std::string typed = character.toStdString();
      const std::string before = utf8(prefix);
      const std::pair<const std::string, std::string>* shortcut = nullptr;
      // A shortcut fires when the typed character ends the key and the LaTeX before the caret ends
      // with the rest: were "abc" a key, c typed after 2ab would match. The typed text is compared
      // with the key's last byte, so a character of several UTF-8 bytes completes none. The first
      // match in the policy's order wins.
      for (const auto& pair : policy.shortcuts) {
        const std::string& key = pair.first;
        if (key.empty() || key.substr(key.size() - 1) != typed) continue;
        const std::string stem = key.substr(0, key.size() - 1);
        if (before.size() >= stem.size() && before.compare(before.size() - stem.size(), stem.size(), stem) == 0) {
          shortcut = &pair;
          break;
        }
      }
      if (shortcut) {
        // The typed character is not in the list yet, so one deletion fewer than the key's length
        // is due: two for a key of three.
        for (std::size_t i = 0; i + 1 < shortcut->first.size(); ++i) MTMathListEditor::deleteBackward();
        insertShortcutExpansion(shortcut->second);
        continue;
      }
    }
    MTMathListEditor::insertText(character.toStdU16String());
  }
}

void ZelvoraMathEditorView::insertShortcutExpansion(const std::string& value) {
  const bool root = value == "\\sqrt", binomial = value == "\\binom";
  const std::u16string source = root ? u"\\sqrt{ }" : binomial ? u"\\binom{ }{ }" : QString::fromStdString(value).toStdU16String();
  const MTMathListPtr list = MTMathListBuilder::buildFromString(source);
  if (!list) return;
  fillPlaceholders(*list);
  // Noted before the insertion moves the caret. A root inserted at 3 then puts the caret at
  // position 0 of the radicand of atom 3, a binomial at 0 of its numerator.
  MTMathListIndexPtr inserted = insertionIndex() ? insertionIndex() : MTMathListIndex::level0Index(0);
  // Between a nucleus and its scripts the new atom goes in after the nucleus and takes the scripts.
  if (inserted->finalSubIndexType() == kMTSubIndexTypeNucleus) inserted = inserted->levelDown()->next();
  insertMathListAtCaret(*list);
  if (root) setInsertionIndex(inserted->levelUpWithSubIndex(MTMathListIndex::level0Index(0), kMTSubIndexTypeRadicand));
  if (binomial) setInsertionIndex(inserted->levelUpWithSubIndex(MTMathListIndex::level0Index(0), kMTSubIndexTypeNumerator));
}

// Gives an empty list a placeholder, going down through fractions, radicands and inner lists; a
// radical's degree and scripts are not visited. It writes through the const reference, so pass a
// list just built and not yet shared.
void ZelvoraMathEditorView::fillPlaceholders(const MTMathList& list) {
  auto& editable = const_cast<MTMathList&>(list);
  if (list.atoms().empty()) editable.addAtom(MTMathAtomFactory::placeholder());
  for (const auto& atom : list.atoms()) {
    if (const auto* fraction = dynamic_cast<const MTFraction*>(atom.get())) {
      if (fraction->numerator) fillPlaceholders(*fraction->numerator);
      if (fraction->denominator) fillPlaceholders(*fraction->denominator);
    } else if (const auto* radical = dynamic_cast<const MTRadical*>(atom.get())) {
      if (radical->radicand) fillPlaceholders(*radical->radicand);
    } else if (const auto* inner = dynamic_cast<const MTInner*>(atom.get())) {
      if (inner->innerList) fillPlaceholders(*inner->innerList);
    }
  }
}

void ZelvoraMathEditorView::copySelection() const {
  if (!selectedRange() || selectedRange()->length() == 0) return;
  const QString latex = QString::fromStdU16String(selectedLatexString());
  auto* data = new QMimeData;
  data->setData(kLatexType, latex.toUtf8());
  data->setText(latex);
  QGuiApplication::clipboard()->setMimeData(data);
}

void ZelvoraMathEditorView::pasteFromPasteboard() {
  if (!enabled_) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return;
  // Copying from this field writes both formats, so the LaTeX has to be tried first; LaTeX that is
  // refused or does not parse ends the paste without falling back to the text.
  if (data->hasFormat(kLatexType)) {
    const QString latex = QString::fromUtf8(data->data(kLatexType));
    if (!ChainMathInputPolicy::standard().normalizedPaste(latex.toStdString(), policyNames(parameters_))) return;
    const MTMathListPtr list = MTMathListBuilder::buildFromString(latex.toStdU16String());
    if (!list) return;
    performEdit([&] { insertMathListAtCaret(*list); });
  } else if (data->hasText()) {
    const QString text = data->text();
    // Plain text is entered as typing and commands in it are not parsed, so text with a backslash
    // is dropped whole.
    if (text.contains(QLatin1Char('\\'))) return;
    performEdit([&] { insertTypedText(text); });
  }
}

void ZelvoraMathEditorView::selectBetween(const MTMathListIndexPtr& from, const MTMathListIndexPtr& to) {
  // validateItem takes a selection that exists as one to copy or cut, so an empty range is not
  // set.
  if (*from == *to) {
    setSelectedRange(std::nullopt);
  } else {
    setSelectedRange(rangeFromIndex(from, to));
  }
}

void ZelvoraMathEditorView::selectNextAtom() {
  const MTMathListIndexPtr p = insertionIndex() ? insertionIndex() : MTMathListIndex::level0Index(0);
  moveCaretRight();
  const MTMathListIndexPtr q = insertionIndex() ? insertionIndex() : p;
  selectBetween(p, q);
}

// Deletes the selection if there is one, otherwise from the start of the caret's line to the
// caret. At the start of a nested line it goes one level out: in x+\frac{1}{2} with the caret
// before the 1, the outer position is 2, so 0 to 3 goes, the fraction with it.
void ZelvoraMathEditorView::deleteToLineStart() {
  if (selectedRange()) {
    deleteSelection();
    return;
  }
  const MTMathListIndexPtr caret = insertionIndex();
  if (!caret) return;
  const auto lineStart = [](MTMathListIndexPtr index) {
    while (!index->isAtBeginningOfLine()) {
      MTMathListIndexPtr back = index->previous();
      if (!back) break;
      index = back;
    }
    return index;
  };
  const MTMathListIndexPtr s = lineStart(caret);
  if (*s == *caret) {
    if (const MTMathListIndexPtr outer = caret->levelDown()) {
      selectBetween(lineStart(outer), outer->next());
      deleteSelection();
    }
    return;
  }
  selectBetween(s, caret);
  deleteSelection();
}

void ZelvoraMathEditorView::forwardDelete() {
  // The snapshot is taken before the next atom is selected, so undo brings back a bare caret.
  performEdit([this] {
    if (!selectedRange()) selectNextAtom();
    deleteSelection();
  });
}

// Responder actions.

void ZelvoraMathEditorView::insertTextAction(const QString& text) {
  if (!enabled_) return;
  performEdit([&] { insertTypedText(text); });
}

void ZelvoraMathEditorView::deleteBackwardAction() {
  if (!enabled_) return;
  performEdit([this] { MTMathListEditor::deleteBackward(); });
}

void ZelvoraMathEditorView::deleteToBeginningOfLine() {
  if (!enabled_) return;
  performEdit([this] { deleteToLineStart(); });
}

void ZelvoraMathEditorView::copy() { copySelection(); }

void ZelvoraMathEditorView::cut() {
  if (!enabled_) return;
  copySelection();
  performEdit([this] { deleteSelection(); });
}

void ZelvoraMathEditorView::paste() { pasteFromPasteboard(); }
void ZelvoraMathEditorView::undo() { stepHistory(undoEntries_, redoEntries_); }
void ZelvoraMathEditorView::redo() { stepHistory(redoEntries_, undoEntries_); }

bool ZelvoraMathEditorView::validateItem(Action action) const {
  switch (action) {
    case Action::undo: return enabled_ && !undoEntries_.empty();
    case Action::redo: return enabled_ && !redoEntries_.empty();
    // Copying does not change the formula and so stays possible in a disabled field.
    case Action::copy: return selectedRange().has_value();
    case Action::cut: return enabled_ && selectedRange().has_value();
    case Action::paste:
    case Action::selectAll: return enabled_;
    default: return false;
  }
}
