/*
 * Holds a macro call with its own copies of the arguments and template, and builds the expansion
 * on request. expansion() fills the template's parameters with argument copies, expands the macros
 * in the result, then hands on this atom's scripts through transferScriptsToExpansion(). Both
 * writers print the command and arguments, not the template.
 */
#include "MathList/MTMacroAtom.hpp"

#include "Builder/MTMathListBuilder.hpp"
#include "MathList/MTMacroParameterAtom.hpp"
#include "MathList/MTMathList.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"

namespace {

std::vector<MTMathListPtr> copiedArguments(const std::vector<MTMathListPtr>& arguments) {
  std::vector<MTMathListPtr> copies;
  copies.reserve(arguments.size());
  for (const MTMathListPtr& argument : arguments) {
    MTException::require(argument != nullptr, "Invalid parameter not satisfying: arguments");
    copies.push_back(argument->copy());
  }
  return copies;
}

MTMathListPtr copiedTemplate(const MTMathListPtr& templateExpression) {
  MTException::require(templateExpression != nullptr, "Invalid parameter not satisfying: templateExpression");
  return templateExpression->copy();
}

}  // namespace

MTMacroAtom::MTMacroAtom(std::u16string command, const std::vector<MTMathListPtr>& arguments,
                         const MTMathListPtr& templateExpression)
    : MTMathAtom(kMTMathAtomMacro, u""),
      command_(std::move(command)),
      arguments_(copiedArguments(arguments)),
      templateExpression_(copiedTemplate(templateExpression)) {}

// Arguments and template are duplicated here because this class does not override
// transformLists(), so finalized() copies them without finalizing them. The template needs no null
// check, as construction refuses null.
MTMacroAtom::MTMacroAtom(const MTMacroAtom& other)
    : MTMathAtom(other),
      command_(other.command_),
      arguments_(copiedArguments(other.arguments_)),
      templateExpression_(other.templateExpression_->copy()) {}

MTMathListPtr MTMacroAtom::expansion() const {
  auto filled = std::make_shared<MTMathList>();
  for (const MTMathAtomPtr& atom : templateExpression_->atoms()) {
    if (const auto* parameter = dynamic_cast<const MTMacroParameterAtom*>(atom.get())) {
      const std::uint64_t n = parameter->argumentIndex();
      // The parameter atom guarantees 1 to 9, but the call may have fewer arguments: "#2" with one
      // argument is refused before arguments_[n - 1] is read.
      MTException::require(n >= 1 && n <= arguments_.size(),
                           "Macro \\" + MTUnicode::toUTF8(command_) + " template references #" + std::to_string(n) +
                               " but " + std::to_string(arguments_.size()) + " argument(s) were parsed.");
      for (const MTMathAtomPtr& argumentAtom : arguments_[n - 1]->atoms()) filled->addAtom(argumentAtom->copy());
    } else {
      filled->addAtom(atom->copy());
    }
  }
  // Nested macros go first, so that the scripts land on an atom of the full expansion and not on
  // an inner macro atom.
  MTMathListPtr expanded = filled->expandMacros();
  transferScriptsToExpansion(*expanded);
  return expanded;
}

void MTMacroAtom::transferScriptsToExpansion(MTMathList& list) const {
  if (!superScript() && !subScript()) return;
  MTMathAtomPtr target;
  const auto& atoms = list.atoms();
  // Searching from the end passes over trailing atoms that take no scripts: after "x" and a space
  // atom, the target is "x".
  for (auto it = atoms.rbegin(); it != atoms.rend(); ++it) {
    if ((*it)->scriptsAllowed()) {
      target = *it;
      break;
    }
  }
  // One clash moves both scripts to the new atom: with "^3" and "_1" here and a target already
  // holding "^2", the empty atom gets both and the target stays as it was.
  if (!target || (target->superScript() && superScript()) || (target->subScript() && subScript())) {
    target = std::make_shared<MTMathAtom>(kMTMathAtomOrdinary, u"");
    list.addAtom(target);
  }
  if (superScript()) target->setSuperScript(superScript()->copy());
  if (subScript()) target->setSubScript(subScript()->copy());
}

std::u16string MTMacroAtom::stringValue() const {
  std::u16string text = u"\\" + command_;
  for (const MTMathListPtr& argument : arguments_) text += u"{" + argument->stringValue() + u"}";
  return text + scriptsStringValue();
}

void MTMacroAtom::appendLaTeXToString(std::u16string& out) const {
  out += u"\\" + command_;
  // The space ends the command name, so a following letter cannot join it.
  if (arguments_.empty()) out += u" ";
  for (const MTMathListPtr& argument : arguments_) out += u"{" + MTMathListBuilder::mathListToString(argument) + u"}";
}
