#pragma once
// The glyph of the Simulate button: the simulate icon whose walker runs to the right state while
// the pointer is over the canvas button around it, or for as long as `held` is set, and back when
// it leaves, easing over 0.14 seconds (at once under reduced motion). Hidden from accessibility.

#include "ChainPanels/MarkovChainSimulateIcon.hpp"
#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"

#include <memory>

class NativeChainSimulateIcon : public MarkovChainSimulateIcon {
 public:
  static constexpr double seconds = 0.14;

  explicit NativeChainSimulateIcon(bool held, QWidget* parent = nullptr,
                                   std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  bool held() const { return held_; }
  void setHeld(bool held);
  // Whether the walker is (going) at the end: held, or the button hovered.
  bool isActive() const;

 protected:
  bool event(QEvent* event) override;

 private:
  void follow();

  bool held_;
  bool known_ = false;
  ZelvoraAnimatedValue walker_;
  ZelvoraAnimationTicker ticker_;
};
