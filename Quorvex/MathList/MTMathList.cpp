/*
 * Holds the atoms of one formula level, guards changes to them and prepares the list for layout.
 * Single additions and insertions go through checkAddable, while append, copy and
 * mathListWithAtomsArray fill the array directly. finalized first calls expandMacros, then makes
 * one pass that numbers the atoms, settles which operators are unary and joins digits. That pass
 * looks back at the last atom kept, so the order of its steps matters.
 */
#include "MathList/MTMathList.hpp"

#include "MathList/MTMacroAtom.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"

namespace {

[[noreturn]] void raiseRange(std::size_t index, std::size_t count) {
  throw MTException(MTException::Kind::range,
                    "Index " + std::to_string(index) + " is beyond the bounds of a list of " + std::to_string(count) + " atoms");
}

}  // namespace

MTMathListPtr MTMathList::mathListWithAtoms(std::initializer_list<MTMathAtomPtr> atoms) {
  auto list = std::make_shared<MTMathList>();
  for (const MTMathAtomPtr& atom : atoms) list->addAtom(atom);
  return list;
}

MTMathListPtr MTMathList::mathListWithAtomsArray(std::vector<MTMathAtomPtr> atoms) {
  auto list = std::make_shared<MTMathList>();
  list->atoms_ = std::move(atoms);
  return list;
}

void MTMathList::checkAddable(const MTMathAtomPtr& atom) const {
  MTException::require(atom != nullptr, "Invalid parameter not satisfying: atom");
  if (!isAtomAllowed(*atom))
    throw MTException(MTException::Kind::error,
                      "Cannot add atom of type " + MTUnicode::toUTF8(MTMathAtomTypeName(atom->type())) + " in a mathlist");
}

void MTMathList::addAtom(const MTMathAtomPtr& atom) {
  checkAddable(atom);
  atoms_.push_back(atom);
}

void MTMathList::insertAtom(const MTMathAtomPtr& atom, std::size_t index) {
  checkAddable(atom);
  // The count itself is a valid index here and appends; removeAtomAtIndex refuses it, since no
  // atom stands there.
  if (index > atoms_.size()) raiseRange(index, atoms_.size());
  atoms_.insert(atoms_.begin() + static_cast<std::ptrdiff_t>(index), atom);
}

void MTMathList::append(const MTMathList& list) {
  // A vector must not insert a range of its own elements, as growth may move what is being read.
  // The snapshot avoids that: [a, b] becomes [a, b, a, b] with the same objects twice.
  if (&list == this) {
    const std::vector<MTMathAtomPtr> same = atoms_;
    atoms_.insert(atoms_.end(), same.begin(), same.end());
    return;
  }
  atoms_.insert(atoms_.end(), list.atoms_.begin(), list.atoms_.end());
}

void MTMathList::removeLastAtom() {
  if (!atoms_.empty()) atoms_.pop_back();
}

void MTMathList::removeAtomAtIndex(std::size_t index) {
  if (index >= atoms_.size()) raiseRange(index, atoms_.size());
  atoms_.erase(atoms_.begin() + static_cast<std::ptrdiff_t>(index));
}

void MTMathList::removeAtomsInRange(MTRange range) {
  // Comparing with the room left avoids a sum that could wrap for a huge length. With 5 atoms,
  // location 3 and length 2 pass because 2 > 2 is false; location 5 with length 0 passes too and
  // removes nothing.
  if (range.location > atoms_.size() || range.length > atoms_.size() - range.location)
    raiseRange(range.location + range.length, atoms_.size());
  const auto first = atoms_.begin() + static_cast<std::ptrdiff_t>(range.location);
  atoms_.erase(first, first + static_cast<std::ptrdiff_t>(range.length));
}

std::u16string MTMathList::stringValue() const {
  std::u16string text;
  for (const MTMathAtomPtr& atom : atoms_) text += atom->stringValue();
  return text;
}

std::u16string MTMathList::description() const {
  std::u16string text = u"(";
  for (std::size_t i = 0; i < atoms_.size(); ++i) text += (i ? u", " : u"") + atoms_[i]->description();
  return text + u")";
}

MTMathListPtr MTMathList::copy() const {
  auto list = std::make_shared<MTMathList>();
  list->atoms_.reserve(atoms_.size());
  for (const MTMathAtomPtr& atom : atoms_) list->atoms_.push_back(atom->copy());
  return list;
}

MTMathListPtr MTMathList::expandMacros() const {
  auto list = std::make_shared<MTMathList>();
  for (const MTMathAtomPtr& atom : atoms_) {
    // The expansion's atoms are spliced in as they are; this loop does not search them for further
    // macros.
    if (const auto* macro = dynamic_cast<const MTMacroAtom*>(atom.get()))
      list->append(*macro->expansion());
    else
      list->addAtom(atom);
  }
  return list;
}

MTMathListPtr MTMathList::finalized() const {
  const MTMathListPtr working = expandMacros();
  auto result = std::make_shared<MTMathList>();
  MTMathAtom* previous = nullptr;
  for (const MTMathAtomPtr& atom : working->atoms_) {
    MTMathAtomPtr next = atom->finalized();
    // An atom whose range is already set is not renumbered. Otherwise it starts where the previous
    // one ends: after location 2 with length 3 comes {5, 1}.
    if (atom->indexRange() == MTRange{}) {
      const std::size_t location = previous ? previous->indexRange().location + previous->indexRange().length : 0;
      next->setIndexRange({location, 1});
    }
    switch (next->type()) {
      case kMTMathAtomBinaryOperator:
        // In a + - b the plus follows an operand and stays binary, while the minus follows a
        // binary operator and becomes unary.
        if (!previous) {
          next->setType(kMTMathAtomUnaryOperator);
        } else {
          switch (previous->type()) {
            case kMTMathAtomBinaryOperator:
            case kMTMathAtomRelation:
            case kMTMathAtomOpen:
            case kMTMathAtomPunctuation:
            case kMTMathAtomLargeOperator: next->setType(kMTMathAtomUnaryOperator); break;
            default: break;
          }
        }
        break;
      case kMTMathAtomRelation:
      case kMTMathAtomClose:
      case kMTMathAtomPunctuation:
        // Only now is it known that the operator before has no right operand. result already holds
        // that same object, so the change shows in the output.
        if (previous && previous->type() == kMTMathAtomBinaryOperator) previous->setType(kMTMathAtomUnaryOperator);
        break;
      case kMTMathAtomNumber:
        // Scripts on the earlier number prevent the join, those on the later one do not. The
        // continue leaves previous on the joined atom, so 1, 2, 3 all go into the first.
        if (previous && previous->type() == kMTMathAtomNumber && !previous->subScript() && !previous->superScript() &&
            previous->fontStyle() == next->fontStyle()) {
          previous->fuse(next);
          continue;
        }
        break;
      default: break;
    }
    result->addAtom(next);
    previous = next.get();
  }
  // A trailing operator has no successor that could trigger this change inside the loop.
  if (previous && previous->type() == kMTMathAtomBinaryOperator) previous->setType(kMTMathAtomUnaryOperator);
  return result;
}
