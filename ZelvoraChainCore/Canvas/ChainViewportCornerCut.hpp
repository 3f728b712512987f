#pragma once
// The right triangle a control occupies in one corner of the view, its legs in points along the
// top or bottom edge (`horizontal`) and along the left or right edge (`vertical`).

#include <string>

#include "Chain/ChainValue.hpp"

struct ChainViewportCornerCut {
  double horizontal = 0;
  double vertical = 0;

  void writeJSON(std::string& out) const;
  // Throws ChainJSONDecodingError.
  static ChainViewportCornerCut fromJSON(const ChainValue& json);

  friend bool operator==(const ChainViewportCornerCut&, const ChainViewportCornerCut&) = default;
};
