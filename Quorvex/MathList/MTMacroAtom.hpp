#pragma once
// A use of a built-in macro ("\pmod{n}", "\implies"): the command name and the arguments as
// written, with the parsed template in which parameter atoms mark "#1" to "#9". The writer prints
// the call back as typed; finalization replaces the atom by its expansion.

#include <vector>

#include "MathList/MTMathAtom.hpp"

class MTMacroAtom : public MTMathAtom {
 public:
  // Keeps copies of the arguments and of the template (null lists are an internal inconsistency).
  MTMacroAtom(std::u16string command, const std::vector<MTMathListPtr>& arguments, const MTMathListPtr& templateExpression);

  const std::u16string& command() const { return command_; }
  const std::vector<MTMathListPtr>& arguments() const { return arguments_; }
  const MTMathListPtr& templateExpression() const { return templateExpression_; }

  // A new list: the template with a copy of argument n for every "#n", nested macros expanded, and
  // this atom's scripts moved onto the result. The atom is unchanged.
  MTMathListPtr expansion() const;
  // Gives the last atom of the list that allows scripts copies of this atom's scripts; when there
  // is none, or it already has a script of a kind this atom has, an empty ordinary atom appended
  // to the list takes them.
  void transferScriptsToExpansion(MTMathList& list) const;

  std::u16string stringValue() const override;
  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMacroAtom(const MTMacroAtom& other);
  MTMathAtomPtr clone() const override { return MTMathAtomPtr(new MTMacroAtom(*this)); }

 private:
  std::u16string command_;
  std::vector<MTMathListPtr> arguments_;
  MTMathListPtr templateExpression_;
};
