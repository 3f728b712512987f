/*
 * Measures text in Helvetica and keeps the results in two process-wide caches, one of full metrics
 * and one of plain widths. maximumWidth() asks metrics() for a width it lacks, so one miss can
 * fill both. Each lookup and each store takes the shared mutex briefly, with the layout done in
 * between.
 */
#include "Text/CanvasTextMetrics.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "Canvas/CanvasPathGeometry.hpp"
#include "Text/WorkspaceFontMetrics.hpp"

namespace CanvasTextMetrics {

namespace {

std::unordered_map<std::string, Metrics>& metricsCache() {
  static std::unordered_map<std::string, Metrics> cache;
  return cache;
}
std::unordered_map<std::string, double>& widthCache() {
  static std::unordered_map<std::string, double> cache;
  return cache;
}
std::atomic<int> count = 0;
// Guards both caches; a measurement itself runs outside it (Qt's text layout is reentrant), so
// two threads may measure one text at once and store the same result.
std::mutex cacheMutex;

}  // namespace

Metrics metrics(const std::string& text, bool bold, double fontSize) {
  // The text goes last, so line breaks inside it cannot make two different keys equal.
  const std::string key = CanvasPathGeometry::numberText(fontSize) + "\n" + (bold ? "true" : "false") + "\n" + text;
  auto& cache = metricsCache();
  {
    const std::lock_guard lock(cacheMutex);
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
  }

  QFont font("Helvetica");
  font.setBold(bold);
  const QRawFont raw = canvasRawFont(font, fontSize);
  const WorkspaceFontMetrics fontMetrics(raw);
  Metrics result;
  result.line = CanvasTextLine::measure(QString::fromStdString(text), font, fontSize);
  result.width = result.line->width();
  result.baselineOffset = (fontMetrics.ascent() - fontMetrics.rawDescent) * 0.5;

  const std::lock_guard lock(cacheMutex);
  if (cache.size() >= 2048) cache.clear();
  // If another thread stored this key meanwhile, emplace keeps that entry; both measurements are
  // still counted.
  cache.emplace(key, result);
  ++count;
  return result;
}

double maximumWidth(const std::vector<std::string>& lines, double fontSize) {
  double widest = 0;
  auto& cache = widthCache();
  for (const std::string& line : lines) {
    const std::string key = CanvasPathGeometry::numberText(fontSize) + "\n" + line;
    std::optional<double> width;
    {
      const std::lock_guard lock(cacheMutex);
      if (const auto found = cache.find(key); found != cache.end()) width = found->second;
    }
    if (!width) {
      // The lock must not be held here, since metrics() takes the same mutex. A size of 12 is
      // measured at 1200 and the width divided by 100.
      width = metrics(line, false, fontSize * 100).width / 100;
      const std::lock_guard lock(cacheMutex);
      if (cache.size() >= 4096) cache.clear();
      cache.emplace(key, *width);
    }
    widest = std::max(widest, *width);
  }
  return widest;
}

int measurementCount() { return count; }
// Changes the counter only; cached texts stay cached and are not counted again when found.
void setMeasurementCount(int value) { count = value; }

}  // namespace CanvasTextMetrics
