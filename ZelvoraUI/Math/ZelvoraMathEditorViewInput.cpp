// Keys and pointer of the math field: a fixed key map over the application's key codes, keyboard
// selections anchored where they began and extended by whole atoms of one level, Tab through the
// formula's branches, and clicks, drags, double clicks on numbers and triple clicks.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"
#include "Math/ZelvoraMathEditorView.hpp"

namespace {

// The application's key codes of the keys the field handles; 0 for any other key.
int keyCodeOf(const QKeyEvent& event) { return ZelvoraWorkspaceKeyboardEvent::virtualKeyCode(event.key()); }

// The key's character without modifiers, lower-cased: letters only, which the shortcuts use.
QChar plainCharacter(const QKeyEvent& event) {
  // The key codes of A to Z are consecutive, so the distance from Key_A picks the letter: Key_C is
  // 2 past it and gives 'c'. Shift makes no difference.
  if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) return QChar(u'a' + (event.key() - Qt::Key_A));
  return {};
}

}  // namespace

void ZelvoraMathEditorView::keyPressEvent(QKeyEvent* event) { handleKeyDown(*event); }

// Shortcuts with Command or Control are tried first, then the plain key codes; a key that neither
// switch claims goes on to interpretKeyEvent, which reads it by its Qt key and text.
void ZelvoraMathEditorView::handleKeyDown(QKeyEvent& event) {
  if (!enabled_) return;
  // The keypad flag is dropped so that the exact comparison with ControlModifier below also holds
  // for keys that carry it.
  const Qt::KeyboardModifiers flags = event.modifiers() & ~Qt::KeypadModifier;
  // Qt reports Shift+Tab as Key_Backtab, so that key counts as shifted whatever its flags say.
  const bool shift = flags.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
  const bool command = flags.testFlag(Qt::ControlModifier), control = flags.testFlag(Qt::MetaModifier);
  if (command || control) {
    switch (plainCharacter(event).unicode()) {
      case u'a':
        MTMathListEditor::selectAll();
        selectionAnchor_.reset();
        return;
      case u'c': copySelection(); return;
      case u'x':
        // The copy comes first, because the deletion takes away the selection it reads.
        copySelection();
        performEdit([this] { deleteSelection(); });
        return;
      case u'v': pasteFromPasteboard(); return;
      case u'z': shift ? redo() : undo(); return;
      case u'y':
        // Redo on Y belongs to Control alone; Command+Y leaves the switch and is offered to
        // interpretKeyEvent.
        if (control) {
          redo();
          return;
        }
        break;
      default: break;
    }
    // Exactly Command: with Shift held as well, the comparison fails and the key ends as a plain
    // backward delete in interpretKeyEvent.
    if (keyCodeOf(event) == 51 && flags == Qt::ControlModifier) {
      deleteToBeginningOfLine();
      return;
    }
    interpretKeyEvent(event);
    return;
  }
  switch (keyCodeOf(event)) {
    case 36:
    case 76: commit(); return;
    case 48:
      // With Option held, Tab is swallowed: neither the caret nor the focus moves.
      if (!flags.testFlag(Qt::AltModifier)) handleTab(shift);
      return;
    case 51: deleteBackwardAction(); return;
    case 53: cancel(); return;
    case 115: moveWith([this] { branchStart(); }, shift); return;
    case 117: forwardDelete(); return;
    case 119: moveWith([this] { branchEnd(); }, shift); return;
    case 123: moveHorizontally(true, shift); return;
    case 124: moveHorizontally(false, shift); return;
    case 125: moveWith([this] { moveCaretDown(); }, shift); return;
    case 126: moveWith([this] { moveCaretUp(); }, shift); return;
    default: break;
  }
  interpretKeyEvent(event);
}

// The text system's reading of a key: characters are typed, editing keys become their actions.
void ZelvoraMathEditorView::interpretKeyEvent(QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace: deleteBackwardAction(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: insertNewline(); return;
    case Qt::Key_Escape: cancelOperation(); return;
    default: break;
  }
  const QString text = event.text();
  if (!text.isEmpty() && text.at(0).isPrint()) insertTextAction(text);
}

void ZelvoraMathEditorView::handleTab(bool backward) {
  // When no branch is left in that direction, Tab leaves the field; focusNextPrevChild takes true
  // for forward, hence the negation.
  const bool moved = backward ? moveCaretToPreviousBranch() : moveCaretToNextBranch();
  if (!moved && isVisible()) focusNextPrevChild(!backward);
}

// Steps by one atom when extending, otherwise collapses a selection or moves the caret. Extending
// without a caret falls through to the plain move at the end.
void ZelvoraMathEditorView::moveHorizontally(bool left, bool extending) {
  const MTMathListIndexPtr r = insertionIndex();
  if (extending && r) {
    // Set by the first extending step and kept by later ones, so Shift+Right twice from 2 selects
    // 2 to 3, then 2 to 4.
    if (!selectionAnchor_) selectionAnchor_ = r;
    setSelectedRange(std::nullopt);
    const bool nucleus = r->finalSubIndexType() == kMTSubIndexTypeNucleus;
    MTMathListIndexPtr q;
    if (left) {
      // From inside a nucleus, the step left lands before the whole atom. Elsewhere it goes to the
      // previous atom, at the start of a level out to the parent, and at the very start stays put.
      q = nucleus ? r->levelDown() : (r->previous() ? r->previous() : (r->levelDown() ? r->levelDown() : r));
    } else if (!nucleus && mathList()->atomAtListIndex(r.get())) {
      q = r->next();
    } else {
      // Reached inside a nucleus or past the last atom of a level: the caret leaves to just after
      // the enclosing atom, or stays where it is at the outermost level.
      q = r->levelDown() ? r->levelDown()->next() : r;
    }
    setInsertionIndex(q);
    selectBetween(selectionAnchor_, q);
    return;
  }
  if (!extending && selectedRange()) {
    // Copied, because the next line clears the range that is still needed to place the caret.
    const MTMathListRange selection = *selectedRange();
    setSelectedRange(std::nullopt);
    // The arrow goes to the edge of the selection and no further: with start 2 and length 3, left
    // gives 2 and right gives 5.
    setInsertionIndex(left ? selection.start() : advance(selection.start(), selection.length()));
    selectionAnchor_.reset();
    return;
  }
  setSelectedRange(std::nullopt);
  left ? moveCaretLeft() : moveCaretRight();
  selectionAnchor_.reset();
}

void ZelvoraMathEditorView::moveWith(const std::function<void()>& move, bool extending) {
  // Taken before the move, since it becomes the anchor if none is set; a field without a caret
  // anchors at the start of the formula.
  const MTMathListIndexPtr p = insertionIndex() ? insertionIndex() : MTMathListIndex::level0Index(0);
  if (extending) {
    if (!selectionAnchor_) selectionAnchor_ = p;
    setSelectedRange(std::nullopt);
    move();
    if (const MTMathListIndexPtr q = insertionIndex()) {
      selectBetween(selectionAnchor_, q);
      return;
    }
    // The move left no caret, so there is no second end to select to and the anchor is dropped.
    selectionAnchor_.reset();
    return;
  }
  setSelectedRange(std::nullopt);
  move();
  selectionAnchor_.reset();
}

// Walks back until previous() gives null, which keeps the caret within its own level; inside a
// nucleus it goes before that atom instead.
void ZelvoraMathEditorView::branchStart() {
  MTMathListIndexPtr caret = insertionIndex();
  if (!caret) return;
  if (caret->finalSubIndexType() == kMTSubIndexTypeNucleus) {
    setInsertionIndex(caret->levelDown());
    return;
  }
  while (const MTMathListIndexPtr back = caret->previous()) caret = back;
  setInsertionIndex(caret);
}

// Walks on while an atom stands at the caret, ending one past the last: in a level of 4 atoms,
// from 1 to 4.
void ZelvoraMathEditorView::branchEnd() {
  MTMathListIndexPtr caret = insertionIndex();
  if (!caret) return;
  if (caret->finalSubIndexType() == kMTSubIndexTypeNucleus) {
    setInsertionIndex(caret->levelDown()->next());
    return;
  }
  while (mathList()->atomAtListIndex(caret.get())) caret = caret->next();
  setInsertionIndex(caret);
}

void ZelvoraMathEditorView::selectAllAction() {
  MTMathListEditor::selectAll();
  // The next extending key then anchors at the caret, not at where an older selection began.
  selectionAnchor_.reset();
}

// Pointer.

void ZelvoraMathEditorView::mousePressEvent(QMouseEvent* event) {
  // Presses in quick succession count up, as the platform's click count does.
  const bool quick = lastClick_.isValid() && lastClick_.elapsed() <= QApplication::doubleClickInterval();
  clickCount_ = quick ? clickCount_ + 1 : 1;
  lastClick_.start();
  handleMouseDown(event->position(), clickCount_);
}

// Qt sends this in place of the second press, so it must be counted as one for the click count to
// reach 2 and then 3.
void ZelvoraMathEditorView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ZelvoraMathEditorView::mouseMoveEvent(QMouseEvent* event) {
  // Without a held button this is mere hovering, which must not change the selection.
  if (event->buttons() != Qt::NoButton) handleMouseDragged(event->position());
}

void ZelvoraMathEditorView::mouseReleaseEvent(QMouseEvent*) { dragAnchor_.reset(); }

void ZelvoraMathEditorView::handleMouseDown(QPointF point, int clickCount) {
  if (!enabled_) return;
  if (isVisible()) becomeFirstResponder();
  if (clickCount >= 3) {
    MTMathListEditor::selectAll();
    selectionAnchor_.reset();
    return;
  }
  MTMathListIndexPtr index = closestIndexToPoint(point);
  // A point that matches no position puts the caret at the end of the formula.
  if (!index) index = MTMathListIndex::level0Index(mathList()->atoms().size());
  setInsertionIndex(index);
  setSelectedRange(std::nullopt);
  selectionAnchor_.reset();
  // Set after the early returns above, so a disabled field or a triple click starts no drag.
  dragAnchor_ = index;
  if (clickCount != 2) return;
  // A position inside a nucleus stands for its atom, which is what the double click looks at.
  const MTMathListIndexPtr r = index->finalSubIndexType() == kMTSubIndexTypeNucleus ? index->levelDown() : index;
  const MTMathAtomPtr atom = mathList()->atomAtListIndex(r.get());
  if (!atom) return;
  if (atom->type() != kMTMathAtomNumber) {
    setSelectedRange(MTMathListRange::makeRange(r, 1));
    return;
  }
  // Accepts null, because previous() gives null at the start of a level and the walk to the left
  // must end there.
  const auto isNumber = [this](const MTMathListIndexPtr& at) {
    const MTMathAtomPtr found = at ? mathList()->atomAtListIndex(at.get()) : nullptr;
    return found && found->type() == kMTMathAtomNumber;
  };
  MTMathListIndexPtr h = r;
  while (isNumber(h->previous())) h = h->previous();
  MTMathListIndexPtr s = r;
  while (isNumber(s)) s = s->next();
  // Digits are separate atoms, so the run is widened both ways: in 123+4, a double click at 1
  // gives h = 0 and s = 3, one past the last digit.
  selectBetween(h, s);
}

void ZelvoraMathEditorView::handleMouseDragged(QPointF point) {
  // No press has set an anchor, or the release has cleared it.
  if (!dragAnchor_) return;
  if (const MTMathListIndexPtr index = closestIndexToPoint(point)) {
    setInsertionIndex(index);
    selectBetween(dragAnchor_, index);
  }
}
