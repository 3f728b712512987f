#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace zelvora {

// The walk a catalogue card plays while the pointer rests on it: a single walker covering a path,
// or two walkers coalescing at "C" on the coalescence card's graph. Clock-free: every call that
// depends on time takes the time (seconds on a monotonic clock), and the owner stores the motion
// back after each call.
struct ChainDynamicsCatalogWalkMotion {
  struct Cover {
    // The states visited in order; the first is the start.
    std::vector<std::string> path;
    friend bool operator==(const Cover&, const Cover&) = default;
  };
  // Two walkers leave "A" and "B", meet at "C" and the merged walker runs C, D, E and back to C.
  struct Coalescence {
    friend bool operator==(const Coalescence&, const Coalescence&) = default;
  };
  using Kind = std::variant<Cover, Coalescence>;

  struct Covering {
    double start = 0;
    friend bool operator==(const Covering&, const Covering&) = default;
  };
  struct Coalescing {
    double start = 0;
    friend bool operator==(const Coalescing&, const Coalescing&) = default;
  };
  // The merged walker fades out and the still picture fades back.
  struct Returning {
    double start = 0;
    friend bool operator==(const Returning&, const Returning&) = default;
  };
  struct Idle {
    friend bool operator==(const Idle&, const Idle&) = default;
  };
  // A finished coalescence under the pointer: the merged walker waits at "C".
  struct Held {
    friend bool operator==(const Held&, const Held&) = default;
  };
  using Phase = std::variant<Covering, Coalescing, Returning, Idle, Held>;

  // A moving walker: progress 0 at `from`, 1 at `to`; from == to stands on the state.
  struct Walker {
    std::string from;
    std::string to;
    double progress = 0;
    double opacity = 0;
    friend bool operator==(const Walker&, const Walker&) = default;
  };

  // What to draw at one instant. The default is the still picture.
  struct Sample {
    double staticWalkerOpacity = 1;
    double visitRingOpacity = 1;
    double trajectoryOpacity = 1;
    double targetOpacity = 1;
    // States without an entry are fully opaque.
    std::map<std::string, double> nodeOpacities;
    // One per trajectory leg in order; legs beyond the end show no arrowhead.
    std::vector<double> arrowheadOpacities;
    std::vector<Walker> walkers;
    friend bool operator==(const Sample&, const Sample&) = default;
  };

  Kind kind;
  Phase phase = Idle{};
  bool hovered = false;

  explicit ChainDynamicsCatalogWalkMotion(Kind kind) : kind(std::move(kind)) {}

  bool isAnimating() const;
  // Starts the walk from idle unless motion is reduced; a running or held walk goes on.
  void beginHover(double time, bool reducesMotion);
  // A held coalescence starts returning; a running walk plays to its end.
  void endHover(double time);
  void reset();
  // The picture at `time`; ends phases that have run out first. `stateIDs` are the preview
  // graph's states in order (only the cover walk reads them).
  Sample sample(double time, const std::vector<std::string>& stateIDs);

  friend bool operator==(const ChainDynamicsCatalogWalkMotion&, const ChainDynamicsCatalogWalkMotion&) = default;

private:
  Sample coverSample(double start, double time, const std::vector<std::string>& stateIDs);
  Sample coalescenceSample(double start, double time, const std::vector<std::string>& stateIDs);
};

} // namespace zelvora
