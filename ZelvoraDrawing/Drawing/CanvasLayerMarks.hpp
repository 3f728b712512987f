#pragma once
// Where a drawing of a layer tree has its work: the device pixels of each layer without sublayers
// that the drawing reaches, within the raster and the antialiasing past it, so that a drawing in
// bands can share out a band that holds most of it. A layer without bounds stands in the area of
// its superlayer; a transparent layer, or one whose bounds miss the raster, gives none, nor do the
// layers beneath it.
//
// Finding them walks every layer of the tree, which for a chain of a couple of hundred states (a
// few thousand layers, spread over memory) took about a tenth of a zoom step on the main thread
// before any band began. An object of this class keeps what the walk reads of the layers beneath
// one layer of the tree (the view's graph) in a flat list, as long as that layer (or a copy of it)
// holds the same sublayers, and walks the list instead: the same steps, so the same marks.

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "Drawing/CanvasLayer.hpp"

class CanvasLayerMarks {
 public:
  // The marks of `root` drawn through `toDevice` (from its superlayer's coordinates) on a raster of
  // `pixels`, walking the tree.
  static std::vector<QRect> of(const CanvasLayer& root, const QTransform& toDevice, const QSize& pixels);

  // The same marks, those beneath `items` (a layer of `root`'s tree whose sublayers are never
  // changed in place) read from what is kept of them, kept anew when it holds other sublayers than
  // the layer given last.
  std::vector<QRect> of(const CanvasLayer& root, const CanvasLayer& items, const QTransform& toDevice, const QSize& pixels);

  // Lets go of what is kept (and of the layers it holds).
  void forget();
  // How often the layers beneath `items` were kept anew.
  int keptCount() const { return keptCount_; }

 private:
  // A layer beneath `items`, in the order of a walk: its bounds, its transform to its superlayer
  // (for a layer with sublayers), where the layers beneath it end, and whether it has none.
  struct Kept {
    std::optional<QRectF> bounds;
    QTransform toSuperlayer;
    std::size_t end = 0;
    bool leaf = false;
  };
  struct Walk;

  void keep(const CanvasLayer& items);

  const CanvasLayer* items_ = nullptr;
  // Held so that a layer's place is never taken by another while it is compared.
  std::vector<std::shared_ptr<CanvasLayer>> sublayers_;
  std::vector<Kept> kept_;
  int keptCount_ = 0;
};
