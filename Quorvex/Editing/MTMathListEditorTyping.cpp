// Typing and deletion: text becomes atoms and structures the way a calculator keyboard builds a
// formula; backspace takes structures apart at the start of a branch.
#include <cstdio>

#include "Editing/MTEditingPaths.hpp"
#include "Editing/MTMathListEditor.hpp"
#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTRadical.hpp"
#include "Support/MTUnicode.hpp"

using namespace MTEditingPaths;

namespace {

// A new branch starts with one placeholder instead of being empty; updatePlaceholderIfPresent
// swaps it for the first atom typed there.
MTMathListPtr slotList() { return MTMathList::mathListWithAtoms({MTMathAtomFactory::placeholder()}); }

// The caret one level deeper: position 0 of a branch of the atom at the caret.
MTMathListIndexPtr intoBranch(const MTMathListIndexPtr& caret, MTMathListSubIndexType type, std::uint64_t position = 0) {
  return caret->levelUpWithSubIndex(at(position), type);
}

// The outermost branch type of the path (none for a plain position).
MTMathListSubIndexType outermostBranch(const MTMathListIndex& index) { return index.subIndexType; }

}  // namespace

// The order of the tests decides the result. The asterisk is caught first because the factory
// would return it as a plain binary operator, and the switch then serves characters for which the
// factory has no atom. Null means that the character cannot be typed.
MTMathAtomPtr MTMathListEditor::atomForCharacter(char16_t c) {
  if (c == u'*') return MTMathAtomFactory::atomForLatexSymbolName(u"cdot");
  if (MTMathAtomPtr atom = MTMathAtomFactory::atomForCharacter(c)) return atom;
  switch (c) {
    case u'\u00D7': return MTMathAtomFactory::times();
    case u'\u221A': return MTMathAtomFactory::placeholderSquareRoot();
    case u'\u221E':
    case u'\u00B0':
    case u'\u2220': return std::make_shared<MTMathAtom>(kMTMathAtomOrdinary, std::u16string(1, c));
    case u'\u00F7': return MTMathAtomFactory::divide();
    case u'\u2044': return MTMathAtomFactory::placeholderFraction();
    case u'}': return std::make_shared<MTMathAtom>(kMTMathAtomClose, u"}");
    case u'{': return std::make_shared<MTMathAtom>(kMTMathAtomOpen, u"{");
    case u'\u2265':
    case u'\u2264': return std::make_shared<MTMathAtom>(kMTMathAtomRelation, std::u16string(1, c));
    default: break;
  }
  // Greek letters typed directly become variables, as they do when entered by name.
  if ((c >= u'\u03B1' && c <= u'\u03C9') || (c >= u'\u0391' && c <= u'\u03A9')) {
    return std::make_shared<MTMathAtom>(kMTMathAtomVariable, std::u16string(1, c));
  }
  if (c == u'\'') return nullptr;
  // What still arrives here from ASCII are signs the factory declines, such as $, %, # and &, and
  // they become ordinary atoms. The tilde lies just above the range and yields null, like the
  // apostrophe.
  if (c >= u'!' && c <= u'}') return std::make_shared<MTMathAtom>(kMTMathAtomOrdinary, std::u16string(1, c));
  return nullptr;
}

bool MTMathListEditor::isNumeric(char16_t c) { return c == u'.' || (c >= u'0' && c <= u'9'); }

// Compares the whole name, so sin matches but arcsin and sinh do not. A match makes insertText add
// a pair of parentheses.
bool MTMathListEditor::isTrigFunction(const std::u16string& text) {
  for (const char16_t* name : {u"sin", u"cos", u"tan", u"sec", u"csc", u"cot"}) {
    if (text == name) return true;
  }
  return false;
}

// Handles one key: a newline is reported as return, a single parenthesis goes to
// handleParenthesis, and other text is turned into an atom or a structure at the caret. The
// handlers called from here change the list and insertionIndex_ directly; the refresh and the
// notification at the end cover them.
void MTMathListEditor::insertText(const std::u16string& text) {
  if (text == u"\n") {
    notifyReturnPressed();
    return;
  }
  if (text.empty()) {
    std::fprintf(stderr, "Encounter key with 0 length string: %s\n", MTUnicode::toUTF8(text).c_str());
    return;
  }
  if (!insertionIndex_) insertionIndex_ = caretOrEnd();
  settleCaretForEdit();
  // Parentheses come before the selection is deleted because they can wrap it. That path renders
  // and notifies by itself.
  if (handleParenthesis(text)) return;
  const char16_t c = text.front();
  // One character is looked up as a character, and longer text as a LaTeX name without its
  // backslash, such as sin.
  const MTMathAtomPtr atom =
      text.size() == 1 ? atomForCharacter(c) : MTMathAtomFactory::atomForLatexSymbolName(text);
  const bool structureKey = text == u"^" || text == u"_" || text == u"/" || text == u"()" || text == u"||" ||
                            text == u"\u221A" || text == u"\u221B";
  // This test has to precede deleteSelection, so that a key without meaning leaves the selected
  // atoms in place.
  if (!structureKey && !atom) return;
  deleteSelection();
  // Deleting the selection may have moved the caret, so it is settled a second time before it is
  // used.
  settleCaretForEdit();
  if (outermostBranch(*insertionIndex_) == kMTSubIndexTypeDenominator && atom && atom->type() == kMTMathAtomRelation) {
    // Typed in a denominator, a relation goes just after the enclosing atom.
    insertionIndex_ = insertionIndex_->levelDown()->next();
  }
  if (c == u'^' && text.size() == 1) {
    handleExponentButton();
  } else if (c == u'_' && text.size() == 1) {
    handleSubscriptButton();
  } else if (c == u'/' && text.size() == 1) {
    handleSlashButton();
  } else if (text == u"\u221A" || text == u"\u221B") {
    handleRadical(text == u"\u221B");
  } else if (text == u"()" || text == u"||") {
    // insertPair inserts without looking for a placeholder, so one at the caret is taken out
    // beforehand.
    removePlaceholderIfPresent();
    text == u"()" ? insertParens() : insertAbsValue();
  } else if (atom->type() == kMTMathAtomFraction) {
    // The atom cannot be null here: the structure keys, which may arrive without one, were dealt
    // with in the branches above.
    insertStructureAtCaret(atom, kMTSubIndexTypeNumerator);
  } else {
    // Whether the atom replaced a placeholder or was inserted, it now stands at the caret's index,
    // so one step forward puts the caret behind it.
    if (!updatePlaceholderIfPresent(atom)) mathList_->insertAtomAtListIndex(atom, *insertionIndex_);
    insertionIndex_ = insertionIndex_->next();
  }
  refreshAfterEdit();
  // The operator is already in the list and the caret stands behind it, so typing sin ends with
  // the caret between the two parentheses.
  if (isTrigFunction(text)) {
    insertParens();
    refreshAfterEdit();
  }
  notifyTextModified();
}

// A structure typed between an atom's nucleus and its scripts goes after the scripts instead, so
// the caret can enter it.
void MTMathListEditor::leaveNucleusPosition() {
  if (insertionIndex_->finalSubIndexType() == kMTSubIndexTypeNucleus) {
    insertionIndex_ = insertionIndex_->levelDown()->next();
  }
}

// The caret index is not advanced after the insertion: it now names the new atom itself, and that
// is what intoBranch needs to reach one of its branches.
void MTMathListEditor::insertStructureAtCaret(const MTMathAtomPtr& atom, MTMathListSubIndexType enter) {
  leaveNucleusPosition();
  if (!updatePlaceholderIfPresent(atom)) mathList_->insertAtomAtListIndex(atom, *insertionIndex_);
  insertionIndex_ = intoBranch(insertionIndex_, enter);
}

// Unlike updatePlaceholderIfPresent, this does not carry the placeholder's scripts over to another
// atom.
void MTMathListEditor::removePlaceholderIfPresent() {
  if (isPlaceholder(mathList_->atomAtListIndex(insertionIndex_.get()))) mathList_->removeAtomAtListIndex(*insertionIndex_);
}

// Puts the atom in the placeholder's place and hands it the placeholder's scripts: typing x on an
// empty box with exponent 2 gives x^2. False means that nothing was changed and the caller has to
// insert the atom itself.
bool MTMathListEditor::updatePlaceholderIfPresent(const MTMathAtomPtr& atom) {
  const MTMathAtomPtr current = mathList_->atomAtListIndex(insertionIndex_.get());
  if (!isPlaceholder(current)) return false;
  if (current->superScript()) atom->setSuperScript(current->superScript());
  if (current->subScript()) atom->setSubScript(current->subScript());
  mathList_->removeAtomAtListIndex(*insertionIndex_);
  mathList_->insertAtomAtListIndex(atom, *insertionIndex_);
  return true;
}

// Scripts.

MTMathListIndexPtr MTMathListEditor::getIndexAfterSpecialStructure(const MTMathListIndexPtr& index,
                                                                   MTMathListSubIndexType type) {
  // Climbs one level at a time until the path no longer reports the type, then steps past the atom
  // reached. If the path runs out first, the original index is returned.
  MTMathListIndexPtr result = index;
  while (result && result->hasSubIndexOfType(type)) result = result->levelDown();
  return result ? result->next() : index;
}

void MTMathListEditor::handleExponentButton() { handleScriptButton(kMTSubIndexTypeSuperscript); }

// Pressed inside a subscript, the key leaves it instead of nesting another one. The exponent key
// has no such exit and goes straight to the shared handler.
void MTMathListEditor::handleSubscriptButton() {
  if (insertionIndex_->hasSubIndexOfType(kMTSubIndexTypeSubscript)) {
    insertionIndex_ = getIndexAfterSpecialStructure(insertionIndex_, kMTSubIndexTypeSubscript);
    return;
  }
  handleScriptButton(kMTSubIndexTypeSubscript);
}

void MTMathListEditor::handleScriptButton(MTMathListSubIndexType type) {
  const auto scriptOf = [type](const MTMathAtom& atom) {
    return type == kMTSubIndexTypeSuperscript ? atom.superScript() : atom.subScript();
  };
  const auto setScript = [type](MTMathAtom& atom, MTMathListPtr list) {
    type == kMTSubIndexTypeSuperscript ? atom.setSuperScript(std::move(list)) : atom.setSubScript(std::move(list));
  };
  // At the start of a list there is no atom on the left to carry the script, so an empty
  // placeholder becomes the carrier.
  if (insertionIndex_->isAtBeginningOfLine()) {
    const MTMathAtomPtr carrier = MTMathAtomFactory::placeholder();
    setScript(*carrier, slotList());
    // If a placeholder with a script of the same kind already stands here, that script replaces
    // the new slot, so its content survives.
    if (!updatePlaceholderIfPresent(carrier)) mathList_->insertAtomAtListIndex(carrier, *insertionIndex_);
    insertionIndex_ = intoBranch(insertionIndex_, type);
    return;
  }
  const bool atNucleus = insertionIndex_->finalSubIndexType() == kMTSubIndexTypeNucleus;
  // From a nucleus position the carrier is the atom the caret sits on; elsewhere it is the atom
  // left of the caret.
  const MTMathListIndexPtr carrierIndex = atNucleus ? insertionIndex_->levelDown() : insertionIndex_->previous();
  const MTMathAtomPtr carrier = mathList_->atomAtListIndex(carrierIndex.get());
  if (!carrier) return;
  if (const MTMathListPtr script = scriptOf(*carrier)) {
    // An existing script is entered at its end so that typing continues it: with x^12 the caret
    // goes to position 2 of the superscript.
    insertionIndex_ = intoBranch(carrierIndex, type, script->atoms().size());
  } else {
    if (!carrier->scriptsAllowed()) return;
    setScript(*carrier, slotList());
    insertionIndex_ = intoBranch(carrierIndex, type);
  }
}

// Fractions.

void MTMathListEditor::handleSlashButton() {
  leaveNucleusPosition();
  const auto level = innermostLevel(mathList_, *insertionIndex_);
  if (!level) return;
  const std::vector<MTMathAtomPtr>& atoms = level->list->atoms();
  MTMathListIndexPtr position = insertionIndex_;
  std::vector<MTMathAtomPtr> collected;
  std::uint64_t i = level->atomIndex;
  // Collects the run of numbers and variables left of the caret as the numerator. In 3+2x the run
  // is 2x, since the plus stops it, and the slash gives 3 plus a fraction of 2x over an empty
  // slot. Scripts travel with their atoms.
  while (i > 0 && (atoms[i - 1]->type() == kMTMathAtomNumber || atoms[i - 1]->type() == kMTMathAtomVariable)) {
    collected.insert(collected.begin(), atoms[i - 1]);
    // position is the full path and i the index in the innermost list; they must move together,
    // because position later marks where the atoms are removed and the fraction is inserted.
    position = position->previous();
    --i;
  }
  auto numerator = std::make_shared<MTMathList>();
  MTMathListSubIndexType enter = kMTSubIndexTypeDenominator;
  if (collected.empty()) {
    numerator->addAtom(MTMathAtomFactory::placeholder());
    // Without a numerator to collect, a fraction directly on the left gets a multiplication sign
    // after it, and the new fraction follows that sign.
    if (i > 0 && atoms[i - 1]->type() == kMTMathAtomFraction) {
      mathList_->insertAtomAtListIndex(MTMathAtomFactory::times(), *position);
      position = position->next();
    }
    // Both parts are still empty, so the caret starts in the upper one. With a collected numerator
    // it goes to the denominator.
    enter = kMTSubIndexTypeNumerator;
  } else {
    // The atoms stay alive through the pointers in collected while they move from this list into
    // the numerator.
    mathList_->removeAtomsInListIndexRange(MTMathListRange(position, collected.size()));
    for (const auto& atom : collected) numerator->addAtom(atom);
  }
  const auto fraction = MTMathAtomFactory::fractionWithNumerator(numerator, slotList());
  mathList_->insertAtomAtListIndex(fraction, *position);
  insertionIndex_ = intoBranch(position, enter);
}

// Radicals.

MTMathListIndexPtr MTMathListEditor::getOutOfRadical(const MTMathListIndexPtr& index) {
  MTMathListIndexPtr result = index;
  if (result->hasSubIndexOfType(kMTSubIndexTypeDegree)) {
    result = getIndexAfterSpecialStructure(result, kMTSubIndexTypeDegree);
  }
  // This tests the path left over from the first step, so a caret in a degree that is itself
  // within a radicand leaves that radicand too.
  if (result->hasSubIndexOfType(kMTSubIndexTypeRadicand)) {
    result = getIndexAfterSpecialStructure(result, kMTSubIndexTypeRadicand);
  }
  return result;
}

// Inside a radical the keys move the caret. The square root key goes from degree to radicand and
// from radicand out; the key with a degree goes from radicand to degree and from degree out.
// Elsewhere a new radical is inserted, entered at its degree or its radicand.
void MTMathListEditor::handleRadical(bool withDegree) {
  // Directly inside a radical: the caret's innermost list is its degree or radicand. A radical key
  // typed anywhere else (a script or fraction inside a radicand among them) makes a new radical.
  const MTMathListSubIndexType innermost = insertionIndex_->finalSubIndexType();
  const MTMathListIndexPtr radicalIndex = insertionIndex_->levelDown();
  const MTMathAtomPtr enclosing = radicalIndex ? mathList_->atomAtListIndex(radicalIndex.get()) : nullptr;
  auto* radical = enclosing && enclosing->type() == kMTMathAtomRadical ? dynamic_cast<MTRadical*>(enclosing.get()) : nullptr;
  const bool inDegree = radical && innermost == kMTSubIndexTypeDegree;
  const bool inRadicand = radical && innermost == kMTSubIndexTypeRadicand;
  if (withDegree && (inDegree || inRadicand)) {
    // A square root has no degree list yet, so the first press creates one and leaves the radicand
    // as it was.
    if (!radical->degree) {
      radical->degree = slotList();
      insertionIndex_ = intoBranch(radicalIndex, kMTSubIndexTypeDegree);
    } else if (inRadicand) {
      insertionIndex_ = intoBranch(radicalIndex, kMTSubIndexTypeDegree);
    } else {
      insertionIndex_ = getOutOfRadical(insertionIndex_);
    }
    return;
  }
  if (!withDegree && (inDegree || inRadicand)) {
    insertionIndex_ = inDegree ? intoBranch(radicalIndex, kMTSubIndexTypeRadicand) : getOutOfRadical(insertionIndex_);
    return;
  }
  if (withDegree) {
    insertStructureAtCaret(MTMathAtomFactory::placeholderRadical(), kMTSubIndexTypeDegree);
  } else {
    insertStructureAtCaret(MTMathAtomFactory::placeholderSquareRoot(), kMTSubIndexTypeRadicand);
  }
}

// Parentheses.

bool MTMathListEditor::handleParenthesis(const std::u16string& text) {
  // A closing parenthesis without a selection first tries to step out of a group. Otherwise either
  // key wraps the selection, or a placeholder, in a new group.
  if (text != u"(" && text != u")") return false;
  if (text == u")" && !hasSelection()) {
    // Step out of the innermost enclosing parenthesised group.
    const MTMathListIndexPtr caret = caretOrEnd();
    for (MTMathListIndexPtr level = caret; level && level->subIndex; level = level->levelDown()) {
      // Fractions, scripts and other levels are climbed through, and so is a group that ends in a
      // different delimiter. Stepping out changes no atoms, hence no modification notice on that
      // path.
      if (level->finalSubIndexType() != kMTSubIndexTypeInner) continue;
      const MTMathListIndexPtr groupIndex = level->levelDown();
      const auto* group = dynamic_cast<const MTInner*>(mathList_->atomAtListIndex(groupIndex.get()).get());
      if (group && group->rightBoundary() && group->rightBoundary()->nucleus() == u")") {
        setInsertionIndex(groupIndex->next());
        return true;
      }
    }
  }
  // The selected atoms must be fetched before deleteSelection clears the range.
  const MTMathListPtr content = selectedMathList();
  deleteSelection();
  settleCaretForEdit();
  MTMathListIndexPtr position = caretOrEnd();
  if (position->finalSubIndexType() == kMTSubIndexTypeNucleus) position = position->levelDown()->next();
  if (isPlaceholder(mathList_->atomAtListIndex(position.get()))) mathList_->removeAtomAtListIndex(*position);
  auto group = std::make_shared<MTInner>();
  group->setLeftBoundary(MTMathAtomFactory::boundaryAtomForDelimiterName(u"("));
  group->setRightBoundary(MTMathAtomFactory::boundaryAtomForDelimiterName(u")"));
  if (content->atoms().empty()) content->addAtom(MTMathAtomFactory::placeholder());
  group->innerList = content;
  mathList_->insertAtomAtListIndex(group, *position);
  renderMathList();
  // After a closing parenthesis the caret stands behind the finished group, and after an opening
  // one at the start of its content. The caret is set after rendering, the order deleteSelection
  // keeps as well.
  setInsertionIndex(text == u")" ? position->next() : intoBranch(position, kMTSubIndexTypeInner));
  notifyTextModified();
  return true;
}

void MTMathListEditor::insertParens() { insertPair(u'(', u')'); }

void MTMathListEditor::insertAbsValue() { insertPair(u'|', u'|'); }

// Inserts two separate atoms, not a group like the one handleParenthesis builds, and leaves the
// caret between them. Starting at index 3, the left sign takes 3, the right one 4, and the caret
// ends at 4.
void MTMathListEditor::insertPair(char16_t left, char16_t right) {
  mathList_->insertAtomAtListIndex(atomForCharacter(left), *insertionIndex_);
  insertionIndex_ = insertionIndex_->next();
  mathList_->insertAtomAtListIndex(atomForCharacter(right), *insertionIndex_);
  // Typed between a nucleus and its scripts, the closing atom took the scripts over: the caret
  // between the two is then a plain position.
  if (insertionIndex_->finalSubIndexType() == kMTSubIndexTypeNucleus) {
    const MTMathAtomPtr opening = mathList_->atomAtListIndex(insertionIndex_.get());
    if (opening && !opening->superScript() && !opening->subScript()) insertionIndex_ = insertionIndex_->levelDown()->next();
  }
}

// Deletion.

void MTMathListEditor::deleteBackward() {
  // Tries three things in turn: remove the selection, dissolve the structure whose branch starts
  // at the caret, or remove the one atom before the caret.
  if (hasSelection()) {
    deleteSelection();
    return;
  }
  settleCaretForEdit();
  if (deleteBackwardAcrossBoundary()) return;
  const MTMathListIndexPtr caret = caretOrEnd();
  const MTMathListIndexPtr previous = caret->previous();
  if (mathList_->atoms().empty() || !previous) return;
  mathList_->removeAtomAtListIndex(*previous);
  insertionIndex_ = previous;
  // After a deletion at a nucleus the caret goes behind the nucleus of the preceding atom. For a
  // carrier at index 3 that is atom 2; for one at index 0 the caret takes the carrier's own
  // position.
  if (previous->finalSubIndexType() == kMTSubIndexTypeNucleus) {
    const MTMathListIndexPtr carrier = previous->levelDown();
    const MTMathListIndexPtr before = carrier->previous();
    insertionIndex_ = before ? before->levelUpWithSubIndex(at(1), kMTSubIndexTypeNucleus) : carrier;
  }
  // A branch that has just lost its last atom gets a placeholder back. The outermost list is
  // exempt and may become empty.
  if (insertionIndex_->subIndex && insertionIndex_->isAtBeginningOfLine() &&
      !mathList_->atomAtListIndex(insertionIndex_.get())) {
    mathList_->insertAtomAtListIndex(MTMathAtomFactory::placeholder(), *insertionIndex_);
  }
  refreshAfterEdit();
  notifyTextModified();
}

// Replaces a structure, or an atom's scripts, by its contents in the surrounding list. With x
// carrying subscript 1 and superscript 2, backspace at the start of the superscript gives x12 with
// the caret between 1 and 2. Returns false if the caret is not at the start of a branch.
bool MTMathListEditor::deleteBackwardAcrossBoundary() {
  const MTMathListIndexPtr caret = caretOrEnd();
  if (!caret->subIndex || !caret->isAtBeginningOfLine() || caret->finalSubIndexType() == kMTSubIndexTypeNucleus) {
    return false;
  }
  const MTMathListIndexPtr holderIndex = caret->levelDown();
  const MTMathAtomPtr holder = mathList_->atomAtListIndex(holderIndex.get());
  if (!holder) return false;
  const MTMathListSubIndexType type = caret->finalSubIndexType();
  std::vector<MTMathListSubIndexType> taken;
  // Both scripts are dissolved together, the subscript first, whichever of them holds the caret.
  if (isScript(type)) {
    for (const auto script : {kMTSubIndexTypeSubscript, kMTSubIndexTypeSuperscript}) {
      if (branchOf(*holder, script)) taken.push_back(script);
    }
  } else {
    taken = branchesOf(*holder, false);
  }
  std::vector<MTMathAtomPtr> atoms;
  std::size_t before = 0;
  bool reached = false;
  for (const auto branch : taken) {
    if (branch == type) reached = true;
    for (const auto& atom : branchOf(*holder, branch)->atoms()) {
      // Empty slots leave nothing behind. They are skipped before the counting, so before equals
      // the number of inserted atoms that end up left of the caret.
      if (isPlaceholder(atom)) continue;
      atoms.push_back(atom->copy());
      if (!reached) ++before;
    }
  }
  MTMathListIndexPtr position = holderIndex;
  if (isScript(type)) {
    holder->setSubScript(nullptr);
    holder->setSuperScript(nullptr);
    // Script contents go behind their former carrier, which stays. In the other case the holder is
    // removed and its contents start at its own index.
    position = holderIndex->next();
  } else {
    mathList_->removeAtomAtListIndex(*holderIndex);
    if (!atoms.empty() && atoms.back()->scriptsAllowed()) {
      atoms.back()->setSuperScript(holder->superScript());
      atoms.back()->setSubScript(holder->subScript());
    }
  }
  const MTMathListIndexPtr start = position;
  for (const auto& atom : atoms) {
    mathList_->insertAtomAtListIndex(atom, *position);
    position = position->next();
  }
  MTMathListIndexPtr caretAfter = start;
  for (std::size_t i = 0; i < before; ++i) caretAfter = caretAfter->next();
  renderMathList();
  setInsertionIndex(caretAfter);
  notifyTextModified();
  return true;
}

// Does nothing without a selection, so callers need not check first.
void MTMathListEditor::deleteSelection() {
  if (!hasSelection()) return;
  // The range is copied because the next line empties selectedRange_, while the removal and the
  // new caret still need it.
  const MTMathListRange selection = *selectedRange_;
  setSelectedRange(std::nullopt);
  mathList_->removeAtomsInListIndexRange(selection);
  renderMathList();
  setInsertionIndex(selection.start());
  notifyTextModified();
}
