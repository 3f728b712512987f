#pragma once
// The constants of the viewport fit, as the chain workspace hands them out.

#include <string>

#include "Chain/ChainValue.hpp"

struct ChainViewportFitPolicy {
  double padding = 1.5;
  double minWidth = 9;
  double minHeight = 7;
  double maxNodeLabelRem = 1.4;
  // For the code that measures the corner controls; the fit itself does not read it.
  double cornerControlClearancePixels = -5;
  double polarScale = 1.3;

  void writeJSON(std::string& out) const;
  // Throws ChainJSONDecodingError.
  static ChainViewportFitPolicy fromJSON(const ChainValue& json);

  friend bool operator==(const ChainViewportFitPolicy&, const ChainViewportFitPolicy&) = default;
};
