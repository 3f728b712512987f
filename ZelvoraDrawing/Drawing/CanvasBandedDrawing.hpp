#pragma once
// A drawing of a whole raster cut into horizontal bands of whole device pixels, drawn at once on
// the thread pool (the calling thread draws bands too, every one of them while the pool's threads
// are busy with other work). Each band's painter stands over the
// raster's own pixels with the raster's size and pixel ratio, so the drawing's transforms are those
// of one drawing of everything; only its clip differs, to the band's rows.
//
// A band that meets far more of the drawing than its share (a long name lies in one band) is cut
// further into columns, each a tile of whole device pixels drawn like a band, so that the pool's
// threads share it instead of one drawing it while the others wait.
//
// The drawing function runs on several threads at once: it may only read what it shares with the
// others, and must not hand Qt's implicitly shared data that caches on use (a QPainterPath keeps
// its conversion for the raster engine) to two painters at once.

#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>
#include <vector>

#include "Drawing/CanvasPoolRun.hpp"

namespace CanvasBandedDrawing {

// How far antialiasing reaches past a part's bounds: a drawing of a tile keeps the parts that reach
// it so, and a part's marks reach as far, in device pixels. The canvas view adds it in view points
// to a changed paint's damage and to what a paint is taken to meet: as far or further on a display
// of a device pixel ratio of 1 or more.
constexpr int inkMargin = 2;

// The bands for a raster of that size: as many as the pool has threads, none shorter than a few
// dozen rows; one means drawing on the calling thread.
int bandCount(const QSize& pixels);
// The tiles of a raster of that size in `bands` bands: the bands, with those that meet more than
// twice a band's share of `marks` (the device pixels of the drawing's parts, one for each part,
// whose count stands for the work) cut into columns that share the band's marks about equally.
// Heaviest first. One band is one tile.
std::vector<QRect> tiles(const QSize& pixels, int bands, const std::vector<QRect>& marks);
// `draw` is called once per tile, with a painter on `image` and the tile's device pixels; it
// returns when every tile is drawn. `image` must be a raster of its own (detached). With `threads`
// above 0, at most that many threads draw tiles at once; the tiles, and so the pixels, are the same.
void draw(QImage& image, int bands, const std::vector<QRect>& marks, const std::function<void(QPainter&, const QRect&)>& draw,
          int threads = 0);
// The same tiles, begun on the pool's threads now and drawn by the time the run's finish() returns
// (which draws those no pool thread has begun). `image` must be detached, and stay with its pixels
// until then; `draw` must own what it reads, unless the run is finished before that goes.
CanvasPoolRun begin(QImage& image, int bands, const std::vector<QRect>& marks, std::function<void(QPainter&, const QRect&)> draw,
                    int threads = 0);

}  // namespace CanvasBandedDrawing
