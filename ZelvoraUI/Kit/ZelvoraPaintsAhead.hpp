#pragma once
// A widget whose first paint does work that later paints reuse (a text shaped, its glyphs
// rasterised), and that can do that work ahead of showing, drawing with `painter` on a picture
// nobody sees: the painter's device is at the screen's pixel ratio and at least the widget's size.

class QPainter;

class ZelvoraPaintsAhead {
 public:
  // Whether the widget as it is now has such work to do.
  virtual bool paintsAhead() const = 0;
  virtual void paintAhead(QPainter& painter) = 0;

 protected:
  ~ZelvoraPaintsAhead() = default;
};
