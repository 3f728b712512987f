#pragma once
// The horizontal slider of the workspace screens. On top of a plain slider it snaps every user
// value to the description's step, brackets each interaction (a mouse drag, or arrow keys held
// down, however they overlap) with onEditingChanged(true) and (false), can coalesce a drag's
// stream of values to at most one a display frame (the last value always arrives before the
// bracket closes), and in the empty presentation commits its value at the end of every
// interaction and on every Home, End or arrow key. The value is a double of its own; the integer
// value of QSlider is not used.

#include "Controls/WorkspaceCanvasSlider.hpp"
#include "Controls/WorkspaceCanvasSliderCell.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

#include <QSlider>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

class WorkspaceCanvasSliderControl : public QSlider {
 public:
  explicit WorkspaceCanvasSliderControl(QWidget* parent = nullptr,
                                        std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~WorkspaceCanvasSliderControl() override;

  // The update pass: copies `description` into the control and its coordinator.
  void apply(const WorkspaceCanvasSlider& description);

  double doubleValue() const { return value_; }
  double minimumValue() const { return minimum_; }
  double maximumValue() const { return maximum_; }
  double altIncrement() const { return altIncrement_; }
  const WorkspaceCanvasSliderCell& cell() const { return cell_; }
  bool interactionActive() const { return interactionActive_; }
  bool hasPendingChange() const { return pending_.has_value(); }
  std::optional<double> lastDeliveredValue() const { return lastDeliveredValue_; }

  // Delivers a pending change now (the display link's tick does the same).
  void flushPendingChange();
  // Ends everything at once: focus or window lost, disabled, removed.
  void resetInteraction();

  // The fraction of the range a value stands at.
  double fraction() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Coordinator = WorkspaceCanvasSlider::Coordinator;
  struct PendingChange {
    double value;
    std::function<void(double)> send;
  };

  // The action: the value snapped, written back, and delivered (or scheduled).
  static void changed(const std::shared_ptr<Coordinator>& coordinator, WorkspaceCanvasSliderControl& sender);
  // Sets the value, kept within the range.
  void store(double value);
  void schedulePendingChange(double value, std::function<void(double)> send);
  void beginInteraction();
  void finishInteractionIfIdle();
  void setValueFromPosition(double x);
  void arrowKeyReleased(std::uint16_t code);

  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::shared_ptr<Coordinator> coordinator_ = std::make_shared<Coordinator>();
  // Set only in the empty presentation.
  std::function<void()> onEmptyValueCommit_;
  std::optional<PendingChange> pending_;
  std::unique_ptr<ZelvoraDisplayLink> changeLink_;
  std::optional<double> lastDeliveredValue_;
  std::set<std::uint16_t> heldArrowKeys_;
  bool mouseTracking_ = false;
  bool interactionActive_ = false;
  std::function<void(bool)> onEditingChanged_ = [](bool) {};
  WorkspaceCanvasSliderCell cell_;
  double value_ = 0;
  double minimum_ = 0;
  double maximum_ = 1;
  double altIncrement_ = 0.01;
  // Where on the knob a drag took hold, in points from its centre.
  double grabOffset_ = 0;
};
