#pragma once
// The glow rasters of one canvas view, one per filter cacheID, reused while the filtered paint,
// the region, the stages and the drawing scale stay the same.

#include <QImage>
#include <QRectF>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Scene/CanvasCommand.hpp"

class CanvasFilterCache {
 public:
  struct Key {
    CanvasPaint source;
    CanvasPaint::Filter::Region region;
    std::vector<CanvasPaint::Filter::Stage> stages;
    double scale = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  // The filtered image (premultiplied ARGB) and the scene rectangle it covers, on the pixel grid.
  struct Raster {
    QImage image;
    QRectF region;
  };
  struct Entry {
    Key key;
    Raster raster;
  };

  // The raster of a filtered command at a device scale, made or reused; nothing when it cannot be
  // made (the caller then draws the command unfiltered).
  std::optional<Raster> raster(const CanvasPaint::Filter& filter, const CanvasPaint& source, const CanvasCommand& command,
                               double scale);
  // Keeps the entries of the filters (enabled or not) of these items and their children.
  void prune(const std::vector<CanvasPaint>& items);

  const std::unordered_map<std::string, Entry>& entries() const { return entries_; }
  int sourceRasterizationCount() const { return sourceRasterizationCount_; }
  int renderingCount() const { return renderingCount_; }

 private:
  std::unordered_map<std::string, Entry> entries_;
  int sourceRasterizationCount_ = 0;
  int renderingCount_ = 0;
};
