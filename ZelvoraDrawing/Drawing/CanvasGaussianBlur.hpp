#pragma once
// Image operations of the glow filter over premultiplied ARGB32 images: Gaussian blur (outside the
// image counts as transparent), cropping to a fractional rectangle, tinting and source-over.

#include <QColor>
#include <QImage>
#include <QRectF>

#include "Drawing/CanvasPixelMemory.hpp"

namespace CanvasGaussianBlur {

// The image blurred with the deviation `sigma` in pixels; sigma 0 leaves it unchanged.
QImage blurred(const QImage& image, double sigma);
// The same, working in `scratch`, which is grown to the image's size when it is smaller and kept by
// the caller for the next blur, so that a blur made frame after frame allocates no working memory.
QImage blurred(const QImage& image, double sigma, CanvasPixelMemory& scratch);
// The image blurred with the deviation `sigma` in pixels on a copy a few times smaller, where the
// deviation is one or two pixels (a blur spreads its picture out, so little is lost), at a device
// pixel ratio of 1: to be drawn back over the image's rectangle, smoothly scaled.
QImage reducedBlur(const QImage& image, double sigma);
// How many times smaller reducedBlur makes the image for the deviation `sigma`.
int reduction(double sigma);
// The image `factor` times smaller, smoothly scaled, at a device pixel ratio of 1: reducedBlur
// blurs reduced(image, reduction(sigma)) by sigma / reduction(sigma).
QImage reduced(const QImage& image, int factor);
// Pixels outside `rect` cleared; pixels on its edge kept in proportion to the area inside.
void crop(QImage& image, const QRectF& rect);
// The flood colour wherever `coverage` has alpha, in proportion to it (source-in).
QImage tinted(const QImage& coverage, const QColor& flood);
// `top` composited over `bottom` (source-over), in place into `bottom`.
void compositeOver(QImage& bottom, const QImage& top);

}  // namespace CanvasGaussianBlur
