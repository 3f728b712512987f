#pragma once
// Does the work of the first paint of a subtree that is not on screen yet, a slice of a frame at a
// time: each widget under the root that has such work (`ZelvoraPaintsAhead`) and that its parents
// show draws itself once on a picture nobody sees, so that the frame the subtree first shows in
// finds its texts laid out and its glyphs rasterised. Drawn through Qt instead (`QWidget::render`),
// each widget cost about half a millisecond here, most of it Qt seeing to the pending moves and
// resizes of the window's widgets. Main thread only.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <memory>

class ZelvoraDisplayLink;
class ZelvoraFrameClock;

class ZelvoraPaintAhead {
 public:
  // Widgets are drawn a frame until `sliceNanoseconds` have passed, at least one.
  ZelvoraPaintAhead(QWidget& root, std::shared_ptr<ZelvoraFrameClock> clock, qint64 sliceNanoseconds);
  ~ZelvoraPaintAhead();

  // Draws the subtree's widgets as they are now, from the next frame on; a run under way starts
  // again with them.
  void start();
  void stop();
  bool isRunning() const { return link_ != nullptr; }
  // The widgets drawn ahead so far, over every run. The picture they draw on is let go as a run
  // stops.
  int widgetsPainted() const { return painted_; }

 private:
  void slice();
  // Whether the widget was drawn: not when hidden, out of its parents' bounds or with nothing to
  // do ahead.
  bool paint(QWidget& widget);

  QWidget& root_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  qint64 sliceNanoseconds_;
  std::deque<QPointer<QWidget>> waiting_;
  std::unique_ptr<ZelvoraDisplayLink> link_;
  QImage scratch_;
  int painted_ = 0;
};
