#pragma once
// The looping state of a random graph preview: each candidate group of edges gets a uniform
// threshold, a level sweeps up to 1, eases down to a resting density, holds and sinks to 0 over a
// 27-second cycle, and an edge is shown, with a 0.45-second fade, while its threshold lies below
// the level. Under reduced motion the level stays at the resting density and edges jump.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Builders/WorkspaceBuilderPreviewCandidate.hpp"

class WorkspaceBuilderRandomPreviewCycle {
 public:
  // Uniform numbers in [0, 1).
  using Random = std::function<double()>;

  struct Fade {
    double from = 0;
    double to = 0;
    double start = 0;
  };

  std::vector<WorkspaceBuilderPreviewCandidate> sampledCandidates;
  double elapsed = 0;
  double resting = 0.5;
  std::map<std::string, double> opacities;
  std::map<std::string, Fade> fades;

  // The ease-in-out curve of the fades, solved in sixteen halvings.
  static double easeInOut(double x);

  // The first appearance: thresholds and resting density drawn, every edge set to its state now.
  // Later calls keep the cycle.
  void prepareIfNeeded(const std::vector<WorkspaceBuilderPreviewCandidate>& candidates, const Random& random,
                       bool reducedMotion);
  void resampleCandidates(const std::vector<WorkspaceBuilderPreviewCandidate>& candidates, const Random& random);
  void resampleResting(const Random& random);
  double level(bool reducedMotion) const;
  // Brings `opacities` to the level at `elapsed`; true when it changed.
  bool refreshOpacities(bool reducedMotion);
  // Moves the cycle on by some seconds of animated time, drawing a new cycle when it wraps.
  bool advance(double seconds, const std::vector<WorkspaceBuilderPreviewCandidate>& candidates, const Random& random);
};
