#pragma once
// A path-reveal animation: a "stroke" drawn progressively from its start (or end), or an end
// "marker" uncovered left to right once the stroke reaches it. Timing runs over a stroke duration d
// during which the stroke advances `pathLength`.

#include <cstddef>
#include <string>

struct CanvasPathReveal {
  enum class Kind { stroke, marker };

  std::string id;
  Kind kind = Kind::stroke;
  double pathLength = 0;
  bool reverse = false;
  double markerWidth = 0;
  double markerHeight = 0;
  double markerLength = 0;
  double markerReferenceDistance = 0;

  static const char* kindName(Kind kind) { return kind == Kind::stroke ? "stroke" : "marker"; }

  bool isValid() const;
  // How far the reveal has advanced at elapsed time e, in [0, 1].
  double progress(double elapsed, double duration) const;
  // The dash phase against the pattern [pathLength, pathLength] of a stroke reveal.
  double dashPhase(double elapsed, double duration) const;
  double completionTime(double duration) const;

  friend bool operator==(const CanvasPathReveal&, const CanvasPathReveal&) = default;
};

std::size_t hashValue(const CanvasPathReveal& reveal);
