#pragma once
// Measured canvas texts in the Helvetica family: the line, its width and the offset of its baseline
// from the text's vertical centre, remembered per (size, bold, text). Safe on any thread: the Apply of a chain text lays out
// its labels on a worker thread.

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "Text/CanvasTextLine.hpp"

namespace CanvasTextMetrics {

struct Metrics {
  // The measured line: its width and character offsets, without glyph outlines.
  std::shared_ptr<const CanvasTextLine> line;
  double width = 0;
  // (ascent + Helvetica adjustment − descent) / 2.
  double baselineOffset = 0;
};

Metrics metrics(const std::string& text, bool bold, double fontSize);
// The widest of the lines, each measured at a hundred times the size; 0 for no lines.
double maximumWidth(const std::vector<std::string>& lines, double fontSize);

// Measurements that missed the cache, for diagnostics.
int measurementCount();
void setMeasurementCount(int count);

}  // namespace CanvasTextMetrics
