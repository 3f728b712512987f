#pragma once
// A cubic Bezier curve in graph space, and the curve of a bowed route between two node centres.

#include <string>
#include <utility>

#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainNode.hpp"
#include "Chain/ChainPoint.hpp"
#include "Chain/ChainValue.hpp"

struct ChainCubic {
  ChainPoint start;
  ChainPoint c1;
  ChainPoint c2;
  ChainPoint end;

  // The curve between the two centres: both control points a quarter of the way in (0.28 of the
  // chord) and pushed sideways so that the midpoint lies the sagitta from the chord. The sagitta
  // is capped at 0.45 of the chord; a zero chord counts as length 1.
  static ChainCubic forRoute(const ChainNode& from, const ChainNode& to, const ChainRoute& route);

  ChainPoint point(double t) const;
  std::pair<double, double> derivative(double t) const;
  // De Casteljau: the part before t and the part after it.
  std::pair<ChainCubic, ChainCubic> split(double t) const;
  // Walking from `start` in steps of 0.01 × `step`, the parameter where the curve first leaves
  // the circle, refined by bisection; `start` itself when it never leaves within [0, 1].
  double exitParameter(double centerX, double centerY, double radius, double start, double step) const;

  void writeJSON(std::string& out) const;
  // Throws ChainJSONDecodingError.
  static ChainCubic fromJSON(const ChainValue& json);

  friend bool operator==(const ChainCubic&, const ChainCubic&) = default;
};
