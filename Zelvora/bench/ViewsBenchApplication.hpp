#pragma once
// The benchmark's application: a QApplication that times what the main thread does. Every event
// it dispatches from the event loop counts as busy time, and every update request of a window
// (the widgets painted into its backing store and flushed to the screen) ends a frame, which is
// stamped with its end and the busy time since the frame before. A frame in which a watched widget
// painted is marked as showing it.

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class ViewsBenchApplication : public QApplication {
 public:
  struct Frame {
    double startMs = 0;
    double endMs = 0;
    // Main-thread work since the frame before, this frame's painting included.
    double busyMs = 0;
    QWidget* window = nullptr;
    bool showsWatched = false;
  };

  ViewsBenchApplication(int& argc, char** argv);

  // Milliseconds on the steady clock.
  static double now();

  bool notify(QObject* receiver, QEvent* event) override;

  // Paints of these widgets mark the frames they land in.
  void watch(std::vector<QWidget*> widgets);
  // The frames since the last clear.
  const std::vector<Frame>& frames() const { return frames_; }
  void clearFrames();
  // The times input events (pointer, wheel and key presses) reach `widget`, appended to `deliveries`.
  void watchInput(QWidget* widget, std::vector<double>* deliveries) {
    input_ = widget;
    deliveries_ = deliveries;
  }
  // Told after each frame.
  std::function<void(const Frame&)> onFrame;

 private:
  int depth_ = 0;
  double dispatchStart_ = 0;
  double busy_ = 0;
  bool watchedPainted_ = false;
  std::vector<QPointer<QWidget>> watched_;
  std::vector<Frame> frames_;
  QPointer<QWidget> input_;
  std::vector<double>* deliveries_ = nullptr;
};
