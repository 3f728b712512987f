#pragma once
// Reads LaTeX math into a math list and writes a math list back as LaTeX that reads the same.

#include <map>
#include <string>

#include "MathList/MTMathAtom.hpp"

class MTMathListBuilder {
 public:
  // The LaTeX of a list (empty for null): each atom's own form, its font-style wrapper (shared by
  // neighbours of one style) and its scripts, always braced, superscript first.
  static std::u16string mathListToString(const MTMathListPtr& list);
  // The delimiter of a boundary atom as written after "\left" or "\right"; empty for an atom
  // that is not a boundary or a glyph without a name.
  static std::u16string delimToString(const MTMathAtom& delimiter);
  // Space amounts in mu with a command of their own.
  static const std::map<int, std::u16string>& spaceToCommands();
  // Line styles 0 to 3 and their command names.
  static const std::map<MTLineStyle, std::u16string>& styleToCommands();
};
