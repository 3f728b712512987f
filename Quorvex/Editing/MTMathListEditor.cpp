/*
 * Edits a nested formula through a caret and a selection kept as index paths, and exports it as
 * LaTeX. Caret moves and pastes go through insertionPointChanged, which, with the focus and no
 * selection, refreshes the placeholders and moves the caret onto an adjacent one. Selections are
 * first reduced to plain positions in one list, then checked against its size. Export rewrites a
 * copy, with marks for empty slots and finished binomial commands, lets the builder write it and
 * then tidies the spaces; a caret's text offset is found by exporting a copy with a second mark at
 * the caret.
 */
#include "Editing/MTMathListEditor.hpp"

#include <QRegularExpression>
#include <QString>

#include "Builder/MTMathListBuilder.hpp"
#include "Display/MTDisplay.hpp"
#include "Editing/MTEditingPaths.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTRadical.hpp"
#include "Support/MTException.hpp"

using namespace MTEditingPaths;

namespace {

// Marks written into a copy of the list while exporting: noncharacters, which no registered symbol
// stands for and ordinary text does not hold.
constexpr char16_t kSlotMark = u'\uFDD1';
// The export replaces only the slot mark, so this one survives into the text, where
// latexOffsetForIndex searches for it.
constexpr char16_t kOffsetMark = u'\uFDD0';

// An unruled fraction between "(" and ")", directly or as the only atom of such a group.
const MTFraction* binomialOf(const MTMathAtom& atom) {
  const auto unruled = [](const MTMathAtom& candidate) -> const MTFraction* {
    const auto* fraction = dynamic_cast<const MTFraction*>(&candidate);
    return fraction && candidate.type() == kMTMathAtomFraction && !fraction->hasRule() ? fraction : nullptr;
  };
  if (const auto* fraction = unruled(atom); fraction && fraction->leftDelimiter == u"(" && fraction->rightDelimiter == u")") {
    return fraction;
  }
  const auto* inner = dynamic_cast<const MTInner*>(&atom);
  if (!inner || !inner->leftBoundary() || !inner->rightBoundary() || inner->leftBoundary()->nucleus() != u"(" ||
      inner->rightBoundary()->nucleus() != u")" || !inner->innerList || inner->innerList->atoms().size() != 1) {
    return nullptr;
  }
  return unruled(*inner->innerList->atoms().front());
}

// Empty slots become marked ordinary atoms and binomials ready-written commands, in place.
void prepareForExport(MTMathList& list) {
  std::vector<MTMathAtomPtr> atoms = list.atoms();
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    MTMathAtomPtr atom = atoms[i];
    if (atom->type() == kMTMathAtomPlaceholder) {
      auto slot = std::make_shared<MTMathAtom>(kMTMathAtomOrdinary, std::u16string(1, kSlotMark));
      slot->setSuperScript(atom->superScript());
      slot->setSubScript(atom->subScript());
      atom = slot;
    }
    // Branches are prepared before the atom itself, so a binomial nested in another is already a
    // single ready-written atom when the outer command is put together.
    for (const auto type : {kMTSubIndexTypeNumerator, kMTSubIndexTypeDenominator, kMTSubIndexTypeDegree,
                            kMTSubIndexTypeRadicand, kMTSubIndexTypeInner, kMTSubIndexTypeSubscript,
                            kMTSubIndexTypeSuperscript}) {
      if (const MTMathListPtr branch = branchOf(*atom, type)) prepareForExport(*branch);
    }
    if (const MTFraction* fraction = binomialOf(*atom)) {
      auto binomial = std::make_shared<MTMathAtom>(
          kMTMathAtomOrdinary, u"\\binom{" + MTMathListEditor::latexForList(*fraction->numerator) + u"}{" +
                                   MTMathListEditor::latexForList(*fraction->denominator) + u"}");
      // The scripts come from the atom being replaced, which is the group when the fraction sits
      // inside one, so an exponent on the parentheses is kept.
      binomial->setSuperScript(atom->superScript());
      binomial->setSubScript(atom->subScript());
      atom = binomial;
    }
    atoms[i] = atom;
  }
  while (!list.atoms().empty()) list.removeLastAtom();
  list.append(*MTMathList::mathListWithAtomsArray(std::move(atoms)));
}

std::u16string exported(const MTMathListPtr& prepared) {
  QString text = QString::fromStdU16String(MTMathListBuilder::mathListToString(prepared));
  text.replace(u"\\left( "_qs, u"\\left("_qs);
  text.replace(u"\\right) "_qs, u"\\right)"_qs);
  // The space after a command goes only where no letter follows: "\alpha +" becomes "\alpha+", but
  // "\alpha x" keeps its space, as "\alphax" would name another command.
  static const QRegularExpression commandSpace(u"(\\\\[A-Za-z]+) +(?=[^A-Za-z]|$)"_qs);
  text.replace(commandSpace, u"\\1"_qs);
  text.replace(u"\\% "_qs, u"\\%"_qs);
  text.replace(u"\\$ "_qs, u"\\$"_qs);
  text.replace(u"\\  "_qs, u"\\ "_qs);
  // Comes last, so that the replacements above do not take a slot's space for the separator after
  // a command: "\alpha", a space and the mark first lose that space, and then the mark becomes
  // one.
  text.replace(QChar(kSlotMark), QChar(u' '));
  return text.toStdU16String();
}

}  // namespace

MTMathListEditor::MTMathListEditor() : mathList_(std::make_shared<MTMathList>()) {}

void MTMathListEditor::setMathList(MTMathListPtr list) {
  // The old selection is cleared while the old list is still in place, so selectionChanged does
  // not meet a range that belongs to another list.
  setSelectedRange(std::nullopt);
  mathList_ = list ? std::move(list) : std::make_shared<MTMathList>();
  renderMathList();
  insertionIndex_ = MTMathListIndex::level0Index(mathList_->atoms().size());
  insertionPointChanged();
}

MTMathListIndexPtr MTMathListEditor::caretOrEnd() const {
  return insertionIndex_ ? insertionIndex_ : MTMathListIndex::level0Index(mathList_->atoms().size());
}

void MTMathListEditor::setInsertionIndex(MTMathListIndexPtr index) {
  insertionIndex_ = index ? std::move(index) : MTMathListIndex::level0Index(mathList_->atoms().size());
  insertionPointChanged();
}

void MTMathListEditor::insertionPointChanged() {
  if (hasSelection() || !hasEditingFocus()) return;
  normalizeCaretAtPlaceholder();
}

void MTMathListEditor::clearPlaceholders(const MTMathList& list) {
  for (const auto& atom : list.atoms()) {
    if (atom->type() == kMTMathAtomPlaceholder) atom->setNucleus(u"\u25A1");
    for (const auto type : {kMTSubIndexTypeSuperscript, kMTSubIndexTypeSubscript, kMTSubIndexTypeDegree,
                            kMTSubIndexTypeRadicand, kMTSubIndexTypeNumerator, kMTSubIndexTypeDenominator}) {
      const MTMathListPtr branch = MTMathList::branchList(*atom, type);
      if (branch) clearPlaceholders(*branch);
    }
  }
}

void MTMathListEditor::normalizeCaretAtPlaceholder() {
  clearPlaceholders(*mathList_);
  if (!insertionIndex_) return;
  const MTMathAtomPtr atom = mathList_->atomAtListIndex(insertionIndex_.get());
  if (isPlaceholder(atom)) {
    atom->setNucleus(u"\u25A1");
    if (insertionIndex_->finalSubIndexType() == kMTSubIndexTypeNucleus) insertionIndex_ = insertionIndex_->levelDown();
    return;
  }
  // A caret just after an empty slot steps back onto it: with x and a slot in the list, position 2
  // becomes 1. A slot with scripts is left alone, since the position after it follows the scripts
  // as well.
  const MTMathListIndexPtr previous = insertionIndex_->previous();
  const MTMathAtomPtr before = mathList_->atomAtListIndex(previous.get());
  if (isPlaceholder(before) && !before->superScript() && !before->subScript()) {
    insertionIndex_ = previous;
    before->setNucleus(u"\u25A1");
  }
}

// An unfocused editor's refresh leaves the caret where it was, possibly on an empty slot's
// placeholder, where the typing rules cannot build. Edits move it first as the focused refresh
// would, so typing replaces the slot whether or not the editor has the focus.
void MTMathListEditor::settleCaretForEdit() {
  if (!hasSelection() && !hasEditingFocus()) normalizeCaretAtPlaceholder();
}

QPointF MTMathListEditor::caretRectForIndex(const MTMathListIndexPtr&) { return {}; }
MTMathListIndexPtr MTMathListEditor::closestIndexToPoint(QPointF) { return nullptr; }

void MTMathListEditor::refreshAfterEdit() {
  renderMathList();
  insertionPointChanged();
}

// Selections.

namespace {

// The index as a selection anchor in the list: nucleus positions become the plain positions
// before or after their atom; null when the position does not exist.
MTMathListIndexPtr normalized(const MTMathList& list, const MTMathListIndexPtr& index) {
  if (!index) return nullptr;
  const std::uint64_t i = index->atomIndex, n = list.atoms().size();
  switch (index->subIndexType) {
    case kMTSubIndexTypeNone:
      return i <= n && !index->subIndex ? index : nullptr;
    case kMTSubIndexTypeNucleus: {
      const auto& k = index->subIndex;
      if (!k || k->subIndexType != kMTSubIndexTypeNone || k->atomIndex > 1) return nullptr;
      const auto scripted = [](const MTMathAtom& atom) { return atom.subScript() || atom.superScript(); };
      // Positions before and after the nucleus exist only on an atom with scripts: for atom 3,
      // nucleus position 0 becomes 3 and nucleus position 1 becomes 4.
      if (i < n && scripted(*list.atoms()[i])) return MTMathListIndex::level0Index(i + k->atomIndex);
      if (i == n && n > 0 && k->atomIndex == 1 && scripted(*list.atoms().back())) return MTMathListIndex::level0Index(n);
      return nullptr;
    }
    default: {
      // Unlike a plain position, which may equal the count, a position inside a branch needs an
      // atom to enter.
      if (i >= n || !index->subIndex) return nullptr;
      const MTMathListPtr branch = branchOf(*list.atoms()[i], index->subIndexType);
      if (!branch) return nullptr;
      MTMathListIndexPtr inside = normalized(*branch, index->subIndex);
      return inside ? MTMathListIndex::indexAtLocation(i, std::move(inside), index->subIndexType) : nullptr;
    }
  }
}

}  // namespace

MTMathListRange MTMathListEditor::rangeFromIndex(const MTMathListIndexPtr& from, const MTMathListIndexPtr& to) const {
  MTMathListIndexPtr a = normalized(*mathList_, from), b = normalized(*mathList_, to);
  if (!a || !b) return MTMathListRange(MTMathListIndex::level0Index(0), 0);
  if (*a == *b) return MTMathListRange(a, 0);
  MTMathListIndexPtr prefix;
  // Follows both paths while they enter the same branch of the same atom, so the range lies in the
  // deepest list that holds both ends; prefix records the way there.
  while (a->subIndex && b->subIndex && a->atomIndex == b->atomIndex && a->subIndexType == b->subIndexType) {
    prefix = branchPrefix(prefix, a->atomIndex, a->subIndexType);
    a = a->subIndex;
    b = b->subIndex;
  }
  // At the same atom, the plain position before it precedes one inside it. When both are inside,
  // in different branches, either order gives the same range.
  const bool aFirst = a->atomIndex != b->atomIndex ? a->atomIndex < b->atomIndex : (!a->subIndex || b->subIndex);
  const MTMathListIndexPtr& start = aFirst ? a : b;
  const MTMathListIndexPtr& end = aFirst ? b : a;
  // An end inside an atom takes in the whole atom: from position 1 to a place in the numerator of
  // atom 3 the length is 3 - 1 + 1 = 3, covering atoms 1, 2 and 3.
  const std::uint64_t length = end->atomIndex - start->atomIndex + (end->subIndex ? 1 : 0);
  return MTMathListRange(hang(prefix, MTMathListIndex::level0Index(start->atomIndex)), length);
}

void MTMathListEditor::setSelectedRange(const std::optional<MTMathListRange>& range) {
  if (!range) {
    selectedRange_.reset();
  } else {
    const MTMathListIndexPtr start = normalized(*mathList_, range->start());
    if (!start) return;
    const auto level = innermostLevel(mathList_, *start);
    if (!level) return;
    const std::uint64_t count = level->list->atoms().size();
    // The position is compared first, so the subtraction cannot wrap below zero, and no sum can
    // overflow: with 5 atoms and a start at 3, lengths up to 2 pass. A refused range leaves the
    // old selection and sends no notification.
    if (level->atomIndex > count || range->length() > count - level->atomIndex) return;
    selectedRange_ = *start == *range->start() ? *range : MTMathListRange(start, range->length());
  }
  selectionChanged();
}

void MTMathListEditor::selectAll() {
  setSelectedRange(MTMathListRange(MTMathListIndex::level0Index(0), mathList_->atoms().size()));
}

MTMathListPtr MTMathListEditor::selectedMathList() const {
  auto selected = std::make_shared<MTMathList>();
  if (!hasSelection()) return selected;
  const auto level = innermostLevel(mathList_, *selectedRange_->start());
  // Checked again because the list can be edited after the range was stored; a range that no
  // longer fits gives an empty list.
  if (!level || level->atomIndex + selectedRange_->length() > level->list->atoms().size()) return selected;
  for (std::uint64_t i = 0; i < selectedRange_->length(); ++i) {
    selected->addAtom(level->list->atoms()[level->atomIndex + i]->copy());
  }
  return selected;
}

// Content.

void MTMathListEditor::insertMathListAtCaret(const MTMathList& list) {
  // The order matters: settling the caret does nothing while a selection exists, and the caret may
  // only be read once both steps have had their chance to move it.
  deleteSelection();
  settleCaretForEdit();
  MTMathListIndexPtr position = caretOrEnd();
  // Removing the placeholder leaves the position valid as an insertion point, so the first pasted
  // atom takes the slot's place.
  if (isPlaceholder(mathList_->atomAtListIndex(position.get()))) mathList_->removeAtomAtListIndex(*position);
  for (const auto& atom : list.atoms()) {
    mathList_->insertAtomAtListIndex(atom->copy(), *position);
    position = position->next();
  }
  renderMathList();
  // The caret is set after rendering, so an override of insertionPointChanged finds the new
  // formula already drawn.
  setInsertionIndex(position);
  notifyTextModified();
}

void MTMathListEditor::insertMathListAtPoint(const MTMathList& list, QPointF point) {
  const MTMathListIndexPtr nearest = closestIndexToPoint(point);
  // Only the outermost level counts: a point nearest to a place inside atom 2 inserts in front of
  // atom 2. Without a nearest position the atoms go to the start.
  std::uint64_t position = nearest ? nearest->atomIndex : 0;
  position = std::min<std::uint64_t>(position, mathList_->atoms().size());
  // A separate vector keeps the loop steady even when the list passed in is the one being edited.
  const std::vector<MTMathAtomPtr> atoms = list.atoms();
  for (const auto& atom : atoms) mathList_->insertAtom(atom, position++);
  renderMathList();
  insertionIndex_ = MTMathListIndex::level0Index(position);
  insertionPointChanged();
}

void MTMathListEditor::moveCaretToFirstPlaceholder() {
  // Relies on the positions coming in document order; without a placeholder the caret stays where
  // it is.
  for (const auto& position : nativeCaretPositions()) {
    if (isPlaceholder(mathList_->atomAtListIndex(position.get()))) {
      setInsertionIndex(position);
      return;
    }
  }
}

// LaTeX.

std::u16string MTMathListEditor::latexForList(const MTMathList& list) {
  // prepareForExport rewrites its list in place, so the formula itself must not be handed to it.
  const MTMathListPtr copy = list.copy();
  prepareForExport(*copy);
  return exported(copy);
}

std::size_t MTMathListEditor::latexOffsetForIndex(const MTMathListIndexPtr& index) const {
  const std::u16string whole = latexString();
  if (!index) return whole.size();
  const MTMathListPtr copy = mathList_->copy();
  try {
    // The mark goes in as an atom before the export, so the text ahead of it gets the usual
    // spacing and commands. In x+y, index 1 puts it after "x", which gives offset 1.
    copy->insertAtomAtListIndex(std::make_shared<MTMathAtom>(kMTMathAtomOrdinary, std::u16string(1, kOffsetMark)), *index);
  } catch (const MTException&) {
    return whole.size();  // a position the formula does not have
  }
  const std::u16string marked = latexForList(*copy);
  const std::size_t at = marked.find(kOffsetMark);
  return at == std::u16string::npos ? whole.size() : at;
}
