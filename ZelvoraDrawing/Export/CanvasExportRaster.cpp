/*
 * Draws the scene off screen and hands the finished bitmap to Qt's image writer. Encoding starts
 * by rendering, so a bad size fails there before any bytes are produced.
 */
#include "Export/CanvasExportRaster.hpp"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cmath>
#include <limits>

#include "Export/WorkspaceExportError.hpp"
#include "View/CanvasSceneView.hpp"

namespace CanvasExportRaster {

namespace {

[[noreturn]] void fail(const char* message) { throw zelvora::WorkspaceExportError::invalid(message); }

bool isValidDimension(double x) { return std::isfinite(x) && x > 0 && x < 9.223372036854776e18; }

}  // namespace

QImage render(std::string_view json, double width, double height) {
  if (!isValidDimension(width) || !isValidDimension(height)) fail("The export image dimensions are invalid.");
  // Fractions of a pixel are dropped: 100.9 becomes 100, while 0.5 passes the check above but
  // becomes 0 and fails below. The range test has to come before the casts, since casting a double
  // that does not fit an int is undefined.
  const double w = std::trunc(width), h = std::trunc(height);
  constexpr double largest = std::numeric_limits<int>::max();
  if (w < 1 || h < 1 || w > largest || h > largest) fail("Could not create the export image.");
  QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) fail("Could not create the export image.");

  CanvasSceneView view(QRectF(0, 0, width, height));
  view.updateSceneData(json, false);
  // A new QImage holds uninitialised pixels, so without this the parts the scene leaves uncovered
  // would show leftovers.
  image.fill(Qt::transparent);
  {
    // The scope ends the painter before the image is returned, because a painter must not outlive
    // the device it paints on.
    QPainter painter(&image);
    view.draw(painter, QRectF(0, 0, width, height));
  }
  return image;
}

QByteArray encode(std::string_view json, Format format, double width, double height) {
  const QImage image = render(json, width, height);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format == Format::png ? "png" : "jpeg");
  if (format == Format::jpeg) writer.setQuality(94);
  if (!writer.write(image) || data.isEmpty()) fail("Could not encode the export image.");
  return data;
}

}  // namespace CanvasExportRaster
