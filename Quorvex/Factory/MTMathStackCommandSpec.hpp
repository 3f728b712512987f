#pragma once
// How a stack command ("\overbrace", "\overset", "\stackrel"...) builds its stack: the fixed
// constructions over and under the base, the display class, the roles of the arguments it reads
// and whether the class comes from the base instead.

#include <cstdint>
#include <vector>

#include "MathList/MTMathStackConstruction.hpp"

struct MTMathStackCommandSpec {
  // Roles of the arguments, in reading order.
  enum Role : std::uint64_t { base = 0, overAnnotation = 1, underAnnotation = 2 };

  MTMathStackConstructionPtr overConstruction;
  MTMathStackConstructionPtr underConstruction;
  MTMathAtomType displayClass = kMTMathAtomOrdinary;
  std::vector<std::uint64_t> argRoles;
  bool inheritsClass = false;
};
