#pragma once
// The simulate action's glyph: two states joined by two curved arrows, drawn in the foreground
// colour on a 34 by 22 grid stretched to the widget, and a walker ring in the accent colour that
// travels along the upper arc from the left state (progress 0) to the right one (progress 1).

#include <QPointF>
#include <QWidget>

class MarkovChainSimulateIcon : public QWidget {
 public:
  explicit MarkovChainSimulateIcon(double walkerProgress = 0, QWidget* parent = nullptr);

  double walkerProgress() const { return progress_; }
  void setWalkerProgress(double progress);
  // Where the ring is centred on the 34 by 22 grid; the ends pin progress outside 0 to 1.
  static QPointF walkerPoint(double progress);

  QSize sizeHint() const override { return {34, 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double progress_;
};
