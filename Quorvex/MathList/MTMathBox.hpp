#pragma once
// One class for phantoms, smashes, laps, frames and strikes: which dimensions of the content the
// box reports, whether the content is drawn, a frame, and a strike across it.

#include "MathList/MTMathAtom.hpp"

class MTMathBox : public MTMathAtom {
 public:
  MTMathBox();

  bool keepWidth = false;
  bool keepHeight = false;
  bool keepDepth = false;
  bool drawChild = false;  // false makes a phantom
  bool drawFrame = false;
  MTMathListPtr innerList;
  MTBoxHAlign hAlign = kMTBoxHAlignLeft;  // used when the width is not kept
  MTStrikeStyle strikeStyle = kMTStrikeStyleNone;

  // "\boxed", "\cancel", "\phantom", "\smash[t]", "\clap"... as the fields decide.
  std::u16string latexCommand() const;

  std::u16string stringValue() const override;
  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
  void transformLists(const ListTransform& transform) override;
};
