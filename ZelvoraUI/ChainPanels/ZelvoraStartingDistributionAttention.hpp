#pragma once
// A pulse that draws the eye to a control: every change of the trigger plays one, the content
// swelling by up to 2.5 % about its centre (not under reduced motion) while an outline, white for
// a primary control and the accent otherwise, rises to 6 points and fades. Nothing plays when it
// is first shown. The wrapper keeps 3 points around the content for the outline.

#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

#include <QWidget>

#include <memory>
#include <optional>

class ZelvoraScaleFadeEffect;

class ZelvoraStartingDistributionAttention : public QWidget {
 public:
  static constexpr int outlineRoom = 3;

  ZelvoraStartingDistributionAttention(QWidget* content, int trigger, bool primary, bool reduceMotion, QWidget* parent = nullptr,
                                       std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  void setTrigger(int trigger);
  void setReduceMotion(bool reduceMotion);
  // The pulse value: 0 at rest, 1 at its height.
  double value() const;
  // The value `seconds` into a pulse: up over 0.2 s, down over 0.35 s, each a cubic ease.
  static double pulse(double seconds);
  double contentScale() const { return reduceMotion_ ? 1 : 1 + 0.025 * value(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void frame();

  QWidget* content_;
  int trigger_;
  bool primary_;
  bool reduceMotion_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::optional<double> started_;
  ZelvoraScaleFadeEffect* effect_;
  QWidget* outline_;
  ZelvoraAnimationTicker ticker_;
};
