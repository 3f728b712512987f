/*
 * Draws a filtered command into an image on the device's pixel grid, lays its glow stages beneath
 * it and keeps the result under the filter's cacheID. A raster is reused only while the whole key
 * matches; otherwise the new one takes its entry's place. Entries leave only through prune.
 */
#include "Drawing/CanvasFilterCache.hpp"

#include <QPainter>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "Drawing/CanvasCommandDrawing.hpp"
#include "Drawing/CanvasGaussianBlur.hpp"
#include "Scene/CanvasColorComponents.hpp"

std::optional<CanvasFilterCache::Raster> CanvasFilterCache::raster(const CanvasPaint::Filter& filter, const CanvasPaint& source,
                                                                   const CanvasCommand& command, double s) {
  if (!std::isfinite(s) || !(s > 0)) return std::nullopt;
  if (const auto found = entries_.find(filter.cacheID); found != entries_.end()) {
    const Key& key = found->second.key;
    if (key.source == source && key.region == filter.region && key.stages == filter.stages && key.scale == s) return found->second.raster;
  }
  const CanvasPaint::Filter::Region& r = filter.region;
  // Rounds the region outward to whole pixels: x 0.3 and width 2 at scale 2 span 0.6 to 4.6, so px
  // is 0 and pw is 5.
  const double px = std::floor(r.x * s), py = std::floor(r.y * s);
  const double pw = std::ceil((r.x + r.width) * s) - px, ph = std::ceil((r.y + r.height) * s) - py;
  for (double v : {px, py, pw, ph}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  // QImage sizes are ints; larger rasters cannot be made.
  constexpr double largest = std::numeric_limits<int>::max();
  if (!(pw > 0) || !(ph > 0) || pw > largest || ph > largest) return std::nullopt;

  QImage image(static_cast<int>(pw), static_cast<int>(ph), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return std::nullopt;
  image.fill(Qt::transparent);
  const QRectF region(r.x, r.y, r.width, r.height);
  {
    QPainter painter(&image);
    painter.translate(-px, -py);
    painter.scale(s, s);
    painter.setClipRect(region);
    CanvasCommandDrawing::draw(command, painter, *this, nullptr);
  }
  ++sourceRasterizationCount_;

  // The exact region in the image's own pixels; in that example the first column keeps 0.4 of its
  // value and the last 0.6.
  const QRectF crop(r.x * s - px, r.y * s - py, r.width * s, r.height * s);
  CanvasGaussianBlur::crop(image, crop);
  for (const CanvasPaint::Filter::Stage& stage : filter.stages) {
    // Each stage blurs the result of the stage before, so a later glow also surrounds the earlier
    // ones.
    QImage blur = CanvasGaussianBlur::blurred(image, stage.standardDeviation * s);
    CanvasGaussianBlur::crop(blur, crop);
    QImage glow = CanvasGaussianBlur::tinted(blur, colorFromComponents(stage.flood).value_or(Qt::transparent));
    CanvasGaussianBlur::compositeOver(glow, image);
    image = std::move(glow);
    CanvasGaussianBlur::crop(image, crop);
  }

  Raster raster{image, QRectF(px / s, py / s, pw / s, ph / s)};
  // Failures return before this, so they leave no entry and the next call tries again.
  entries_.insert_or_assign(filter.cacheID, Entry{{source, filter.region, filter.stages, s}, raster});
  ++renderingCount_;
  return raster;
}

namespace {

void collectCacheIDs(const std::vector<CanvasPaint>& paints, std::unordered_set<std::string>& ids) {
  for (const CanvasPaint& paint : paints) {
    if (paint.filter) ids.insert(paint.filter->cacheID);
    // Filters nested in children count too, else their rasters would be dropped and redrawn.
    if (paint.children) collectCacheIDs(*paint.children, ids);
  }
}

}  // namespace

void CanvasFilterCache::prune(const std::vector<CanvasPaint>& items) {
  std::unordered_set<std::string> ids;
  collectCacheIDs(items, ids);
  std::erase_if(entries_, [&ids](const auto& entry) { return !ids.contains(entry.first); });
}
