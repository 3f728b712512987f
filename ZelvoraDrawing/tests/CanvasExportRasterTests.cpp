/*
 * Renders one small scene through CanvasExportRaster and checks which sizes it refuses and which
 * pixels it gives. exportError turns a refusal into its message, so a table of sizes can be
 * compared as text. The second test decodes the encoded PNG and JPEG again with Qt and samples
 * points inside and outside the red square.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "Export/CanvasExportRaster.hpp"
#include "Export/WorkspaceExportError.hpp"
#include "Scene/CanvasSceneError.hpp"

namespace canvas_export_raster_tests {
namespace {

const char* const squareScene = R"({"frame":{"x":0,"y":0,"width":100.7,"height":40},"visible":true,"items":[
    {"kind":"path","path":"M 10 10 H 30 V 30 H 10 Z","fill":[1,0,0,1]}]})";

// Other exceptions pass through and fail the calling test. A render that succeeds gives "no
// error", which matches no expected message.
std::string exportError(double width, double height) {
  try {
    CanvasExportRaster::render(squareScene, width, height);
  } catch (const zelvora::WorkspaceExportError& error) {
    return error.message();
  }
  return "no error";
}

TEST(CanvasExportRaster, SizesAreChecked) {
  const struct {
    double width, height;
    const char* message;
  } cases[] = {
      {0, 40, "The export image dimensions are invalid."},
      {100, -1, "The export image dimensions are invalid."},
      {std::nan(""), 40, "The export image dimensions are invalid."},
      {100, INFINITY, "The export image dimensions are invalid."},
      {1e19, 40, "The export image dimensions are invalid."},
      {0.5, 40, "Could not create the export image."},
      {1e12, 40, "Could not create the export image."},
  };
  for (const auto& c : cases) EXPECT_EQ(exportError(c.width, c.height), c.message) << c.width << " × " << c.height;
  // The scene has no "items", which comes as a CanvasSceneError that exportError would not catch.
  EXPECT_THROW(CanvasExportRaster::render(R"({"frame":{"x":0,"y":0,"width":10,"height":10},"visible":true})", 10, 10), CanvasSceneError);
}

TEST(CanvasExportRaster, ImagesKeepTheirTransparency) {
  const QImage image = CanvasExportRaster::render(squareScene, 100.7, 40);
  // The width is cut, not rounded: 100.7 gives 100 pixels.
  EXPECT_EQ(image.size(), QSize(100, 40));

  const QByteArray png = CanvasExportRaster::encode(squareScene, CanvasExportRaster::Format::png, 100.7, 40);
  ASSERT_TRUE(png.startsWith("\x89PNG"));
  const QImage decoded = QImage::fromData(png, "png");
  EXPECT_EQ(decoded.size(), QSize(100, 40));
  EXPECT_EQ(decoded.pixel(20, 20), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(decoded.pixel(60, 20)), 0);

  const QByteArray jpeg = CanvasExportRaster::encode(squareScene, CanvasExportRaster::Format::jpeg, 100.7, 40);
  ASSERT_TRUE(jpeg.startsWith("\xff\xd8"));
  const QImage photo = QImage::fromData(jpeg, "jpeg");
  EXPECT_EQ(photo.size(), QSize(100, 40));
  // JPEG is lossy, so the red only has to come near 255.
  EXPECT_GT(qRed(photo.pixel(20, 20)), 240);
}

}  // namespace
}  // namespace canvas_export_raster_tests
