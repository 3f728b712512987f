#pragma once
// What a stack sets over or under its base: an extensible glyph stretched to the base's width, a
// formula in script style, or a rule. Immutable once made.

#include <memory>
#include <optional>
#include <string>

#include "MathList/MTMathAtom.hpp"

enum MTStackConstructionKind : std::uint64_t {
  kMTStackConstructionGlyph = 0,
  kMTStackConstructionMathList = 1,
  kMTStackConstructionRule = 2,
};

class MTMathStackConstruction;
using MTMathStackConstructionPtr = std::shared_ptr<const MTMathStackConstruction>;

class MTMathStackConstruction {
 public:
  static MTMathStackConstructionPtr extensibleWithGlyph(std::u16string glyph);
  // Keeps a deep copy of the list (null is an internal inconsistency).
  static MTMathStackConstructionPtr mathListWithList(const MTMathListPtr& list);
  static MTMathStackConstructionPtr ruleWithThickness(double thickness);

  MTStackConstructionKind kind() const { return kind_; }
  const std::optional<std::u16string>& glyph() const { return glyph_; }
  const MTMathListPtr& list() const { return list_; }
  double ruleThickness() const { return ruleThickness_; }

  // The same kind with a deep copy of the list.
  MTMathStackConstructionPtr copy() const;
  // A list construction that holds this very list (no copy).
  static MTMathStackConstructionPtr adoptingList(MTMathListPtr list);

 private:
  MTMathStackConstruction(MTStackConstructionKind kind, std::optional<std::u16string> glyph, MTMathListPtr list,
                          double thickness)
      : kind_(kind), glyph_(std::move(glyph)), list_(std::move(list)), ruleThickness_(thickness) {}

  MTStackConstructionKind kind_;
  std::optional<std::u16string> glyph_;
  MTMathListPtr list_;
  double ruleThickness_;
};
