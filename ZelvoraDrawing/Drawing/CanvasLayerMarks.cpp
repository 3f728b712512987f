#include "Drawing/CanvasLayerMarks.hpp"

#include "Drawing/CanvasBandedDrawing.hpp"

using CanvasBandedDrawing::inkMargin;

struct CanvasLayerMarks::Walk {
  QRectF raster;
  // With what is kept beneath it, when that is to be read.
  const CanvasLayerMarks* kept = nullptr;
  std::vector<QRect>& marks;

  // The marks of `layer` through `toDevice`, whose superlayer's marks stand in `area`.
  void add(const CanvasLayer& layer, const QTransform& toDevice, const QRect& area) {
    if (!(layer.opacity() > 0)) return;
    QRect pixels = area;
    if (layer.bounds()) {
      const QRectF marked = toDevice.mapRect(*layer.bounds()) & raster;
      if (marked.isEmpty()) return;
      pixels = marked.toAlignedRect();
    }
    if (layer.sublayers().empty()) {
      marks.push_back(pixels);
      return;
    }
    const QTransform inner = layer.toSuperlayer() * toDevice;
    if (kept && &layer == kept->items_) {
      addKept(inner, pixels);
      return;
    }
    for (const auto& sublayer : layer.sublayers()) add(*sublayer, inner, pixels);
  }

  // The marks of what is kept, through `toDevice` from the kept layer's coordinates: the walk's
  // steps over the kept list, so the same marks to the last bit.
  void addKept(const QTransform& toDevice, const QRect& area) {
    const std::vector<Kept>& layers = kept->kept_;
    // The layers the walk is beneath: where each one's layers end, its area and its transform.
    struct Open {
      std::size_t end;
      QRect area;
      QTransform toDevice;
    };
    std::vector<Open> open;
    for (std::size_t i = 0; i < layers.size();) {
      while (!open.empty() && i >= open.back().end) open.pop_back();
      const Kept& layer = layers[i];
      const QTransform& outer = open.empty() ? toDevice : open.back().toDevice;
      QRect pixels = open.empty() ? area : open.back().area;
      if (layer.bounds) {
        const QRectF marked = outer.mapRect(*layer.bounds) & raster;
        if (marked.isEmpty()) {
          i = layer.end;
          continue;
        }
        pixels = marked.toAlignedRect();
      }
      if (layer.leaf) {
        marks.push_back(pixels);
      } else {
        open.push_back({layer.end, pixels, layer.toSuperlayer * outer});
      }
      ++i;
    }
  }
};

std::vector<QRect> CanvasLayerMarks::of(const CanvasLayer& root, const QTransform& toDevice, const QSize& pixels) {
  std::vector<QRect> marks;
  const QRect raster(QPoint(), pixels);
  // The bands draw what the antialiasing past a layer's bounds brings into them.
  Walk{QRectF(raster).adjusted(-inkMargin, -inkMargin, inkMargin, inkMargin), nullptr, marks}.add(root, toDevice, raster);
  return marks;
}

std::vector<QRect> CanvasLayerMarks::of(const CanvasLayer& root, const CanvasLayer& items, const QTransform& toDevice, const QSize& pixels) {
  // A copy of the layer holding the same sublayers (a tree copied for a drawing on another thread)
  // reads what is kept of them.
  if (items.sublayers() != sublayers_) keep(items);
  items_ = &items;
  std::vector<QRect> marks;
  marks.reserve(kept_.size());
  const QRect raster(QPoint(), pixels);
  Walk{QRectF(raster).adjusted(-inkMargin, -inkMargin, inkMargin, inkMargin), this, marks}.add(root, toDevice, raster);
  return marks;
}

void CanvasLayerMarks::keep(const CanvasLayer& items) {
  items_ = &items;
  sublayers_ = items.sublayers();
  kept_.clear();
  ++keptCount_;
  const auto add = [&](const auto& self, const CanvasLayer& layer) -> void {
    // A transparent layer marks nothing, nor do those beneath it.
    if (!(layer.opacity() > 0)) return;
    const std::size_t at = kept_.size();
    const bool leaf = layer.sublayers().empty();
    kept_.push_back({layer.bounds(), leaf ? QTransform() : layer.toSuperlayer(), 0, leaf});
    for (const auto& sublayer : layer.sublayers()) self(self, *sublayer);
    kept_[at].end = kept_.size();
  };
  for (const auto& sublayer : sublayers_) add(add, *sublayer);
}

void CanvasLayerMarks::forget() {
  items_ = nullptr;
  sublayers_.clear();
  kept_.clear();
}
