#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "Kit/ZelvoraBinding.hpp"
#include "NativeSimulationDisplay.hpp"

namespace zelvora {

// The timeline under the simulator's transport row: a rail of step ticks with compact labels, the
// caller's scrubbing slider over it, and a label under the slider travelling with its knob. 56
// points high; it takes ownership of the slider and only reads the position.
class ZelvoraSimulationTimeline : public QWidget {
public:
  static constexpr double fixedHeight = 56;
  static constexpr double margin = 8;

  // A run length in steps as the rail counts it: its whole part, a length that is not finite
  // counting as 0 and one beyond 64 bits as the nearest 64-bit length.
  static std::int64_t railLength(double maximum);
  // How far along the run the position is: 0 to 1, and 1 for a run of no length.
  static double fraction(double position, double maximum);
  // The centre of the tick at the step on a timeline `width` wide.
  static double tickX(double width, std::int64_t step, double maximum);
  // The travelling label's left edge: 8 points from the left at the start, its right edge 8 points
  // from the right at the end.
  static double labelX(double width, double fraction, double labelWidth);

  ZelvoraSimulationTimeline(ZelvoraBinding<double> position, double maximum, std::optional<QString> positionLabel,
                            QWidget* slider, QWidget* parent = nullptr);

  double position() const { return position_.get(); }
  void setPosition(double position) { position_.set(position); }
  const ZelvoraBinding<double>& positionBinding() const { return position_; }
  double maximum() const { return maximum_; }
  void setMaximum(double maximum);
  const std::optional<QString>& positionLabel() const { return positionLabel_; }
  void setPositionLabel(std::optional<QString> label);
  QWidget* slider() const { return slider_; }
  // The ticks as drawn: step and centre x; retiring ticks are transparent and left out.
  std::vector<std::pair<std::int64_t, double>> visibleTicks() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  ZelvoraBinding<double> position_;
  double maximum_;
  std::optional<QString> positionLabel_;
  QWidget* slider_;
};

} // namespace zelvora
