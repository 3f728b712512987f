#pragma once
// How many pixels two drawings differ in; -1 when their sizes differ.

#include <QImage>

inline int differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  if (a == b) return 0;
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}
