#pragma once

#include <functional>

namespace zelvora {

// How a display equation wider than a callout box is made to fit: its font shrinks towards a
// minimum and it takes part of the box's side spaces; when that is not enough it scrolls.
struct NativeCalloutMathFit {
  // The share of each side space that always stays.
  static constexpr double minimumSpaceScale = 0.4;

  double progress = 0;     // 0 nothing shrunk, 1 font and side spaces at their minimum
  double fontSize = 0;     // the size to typeset the equation with
  double leadingSpace = 0; // width taken from the leading side space
  double trailingSpace = 0;
  bool isScrollable = false;

  // measureWidth gives the equation's width at a font size; without it the width scales
  // linearly from naturalWidth at fontSize. A font size that is not positive leaves the
  // equation as it is.
  static NativeCalloutMathFit fit(double availableWidth, double naturalWidth, double fontSize, double minimumFontSize,
                                  double leadingSpace, double trailingSpace,
                                  const std::function<double(double)>& measureWidth = nullptr);

  friend bool operator==(const NativeCalloutMathFit&, const NativeCalloutMathFit&) = default;
};

} // namespace zelvora
