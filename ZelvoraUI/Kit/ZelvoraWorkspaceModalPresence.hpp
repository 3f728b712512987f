#pragma once
// The life cycle of one modal slot: mounted, fading in while the workspace behind blurs, shown,
// fading out, two frames of settling, removed. Every deferred step carries the generation it was
// made at and does nothing once a later present, dismiss or unmount has moved it on.

#include "Kit/ZelvoraFrameClock.hpp"
#include "Observation/Published.hpp"

#include <cstdint>
#include <functional>
#include <memory>

class ZelvoraWorkspaceModalPresence : public std::enable_shared_from_this<ZelvoraWorkspaceModalPresence> {
 public:
  enum class Phase { hidden, mounting, entering, shown, exiting, settling };

  // Where the presence's views live: whether they are in a window is what lets frames be counted.
  struct Anchor {
    std::function<bool()> hasWindow;
  };

  static constexpr double fadeSeconds = 0.18;
  static constexpr double reducedFadeSeconds = 0.001;
  static constexpr double restingBlur = 4;

  static std::shared_ptr<ZelvoraWorkspaceModalPresence> create(std::shared_ptr<ZelvoraFrameClock> clock);

  zelvora::Published<bool> isMounted{false};
  zelvora::Published<double> opacity{0};
  zelvora::Published<double> blurRadius{0};
  zelvora::Published<Phase> phase{Phase::hidden};

  std::uint64_t generation() const { return generation_; }
  bool usesFade() const { return usesFade_; }
  bool reducedMotion() const { return reducedMotion_; }
  bool isExiting() const { return *phase == Phase::exiting || *phase == Phase::settling; }
  bool isCountingFrames() const { return link_ != nullptr; }

  void present(bool usesFade, bool reducedMotion);
  void dismiss(bool immediately);
  void detach();
  void beginEntrance();
  void unmount();

  // The clock view's anchor: set when it is shown, released when it leaves its window or goes.
  void setAnchor(std::shared_ptr<Anchor> anchor);
  void releaseAnchor(const Anchor* anchor);
  const Anchor* anchor() const { return anchor_.lock().get(); }

  // The scale of a panel fading with the presence.
  static double panelScale(double opacity, bool reducedMotion) { return reducedMotion ? 1 : 0.985 + 0.015 * opacity; }

 private:
  explicit ZelvoraWorkspaceModalPresence(std::shared_ptr<ZelvoraFrameClock> clock) : clock_(std::move(clock)) {}
  bool anchorHasWindow() const;
  void dropPendingFrameWork();
  void waitFrames(int count, std::function<void()> action);
  void tick();
  void enter(std::uint64_t generation);
  // An action that holds the presence weakly and runs only while the generation is unchanged.
  std::function<void()> guarded(std::uint64_t generation, std::function<void(ZelvoraWorkspaceModalPresence&)> body);

  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::uint64_t generation_ = 0;
  bool usesFade_ = true;
  bool reducedMotion_ = false;
  std::weak_ptr<Anchor> anchor_;
  std::unique_ptr<ZelvoraDisplayLink> link_;
  int remainingCallbacks_ = 0;
  std::function<void()> afterCallbacks_;
};
