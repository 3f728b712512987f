#pragma once
// Marks a scroll area whose buttons keep their pixel phase while it scrolls: for as long as a
// wheel gesture, its momentum, a wheel step or a scroll bar drag lasts, the area carries
// `WorkspaceScrollInProgressKey` true in its environment, and false once the scroll is at rest.

#include <QObject>
#include <QTimer>

class QAbstractScrollArea;
class QWidget;

inline constexpr const char* WorkspaceScrollInProgressKey = "workspaceScrollInProgress";

class WorkspaceScrollPaintModifier : public QObject {
 public:
  enum class Phase { idle, tracking, interacting, decelerating, animating };

  // How long a plain wheel step counts as scrolling.
  static constexpr int wheelStepMilliseconds = 200;

  // Tracks `area`'s scrolling from now on (owned by the area).
  static WorkspaceScrollPaintModifier* workspaceScrollTracking(QAbstractScrollArea& area);
  // Whether the nearest tracked scroll area around `reader` is scrolling; false outside any.
  static bool workspaceScrollInProgress(const QWidget* reader);

  bool scrolling() const { return scrolling_; }
  // Only the new phase counts: any phase but idle is scrolling.
  void phaseChanged(Phase phase);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit WorkspaceScrollPaintModifier(QAbstractScrollArea& area);

  QAbstractScrollArea& area_;
  bool scrolling_ = false;
  QTimer wheelStep_;
};
