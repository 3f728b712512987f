#pragma once
// A drawing of a whole raster cut into horizontal bands of whole device pixels, drawn at once on
// the thread pool (the calling thread draws one of them too). Each band's painter stands over the
// raster's own pixels with the raster's size and pixel ratio, so the drawing's transforms are those
// of one drawing of everything; only its clip differs, to the band's rows.
//
// The drawing function runs on several threads at once: it may only read what it shares with the
// others, and must not hand Qt's implicitly shared data that caches on use (a QPainterPath keeps
// its conversion for the raster engine) to two painters at once.

#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>

namespace CanvasBandedDrawing {

// The bands for a raster of that size: as many as the pool has threads, none shorter than a few
// dozen rows; one means drawing on the calling thread.
int bandCount(const QSize& pixels);
// `draw` is called once per band, with a painter on `image` and the band's device pixels; it
// returns when every band is drawn. `image` must be a raster of its own (detached).
void draw(QImage& image, int bands, const std::function<void(QPainter&, const QRect&)>& draw);

}  // namespace CanvasBandedDrawing
