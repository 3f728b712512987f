#pragma once
// A canvas scene, given as its JSON text, drawn off screen by a canvas scene view into an image of
// a requested pixel size (one scene point per pixel) and encoded as PNG or JPEG. Main thread only.

#include <QByteArray>
#include <QImage>

#include <string_view>

namespace CanvasExportRaster {

enum class Format { png, jpeg };

// Throws WorkspaceExportError (invalid) for a size that is not positive and finite ("The export image
// dimensions are invalid.") or truncates below one pixel or cannot be allocated ("Could not create
// the export image."); errors of reading the scene and of the view's update are passed on.
QImage render(std::string_view json, double width, double height);
// The image's file bytes; JPEG at quality 94. Throws as render, and "Could not encode the export
// image." when the encoder fails.
QByteArray encode(std::string_view json, Format format, double width, double height);

}  // namespace CanvasExportRaster
