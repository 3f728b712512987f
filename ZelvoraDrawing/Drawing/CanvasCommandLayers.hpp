#pragma once
// The layer form of prepared commands: containers and shape layers that mirror the commands, each
// created with the frame passed in (the scene's size at origin 0), so nesting never offsets
// coordinates. Commands without a layer form (a radial gradient, a filtered command, a non-scaling
// stroke, stroked text) give nothing, and so does anything that holds one. A subtracting clip
// becomes an outside mask over the bounds of what it clips.

#include <memory>
#include <vector>

#include "Drawing/CanvasLayer.hpp"
#include "Scene/CanvasCommand.hpp"

namespace CanvasCommandLayers {

std::shared_ptr<CanvasLayer> makeLayer(const CanvasCommand& command, const QRectF& frame);
// makeLayer of the commands at `places`, into `layers` at those places (sized for them by the
// caller); many at once are made on the thread pool. Any thread.
void makeLayers(const std::vector<CanvasCommand>& commands, const std::vector<std::size_t>& places, const QRectF& frame,
                std::vector<std::shared_ptr<CanvasLayer>>& layers);
// Sets every shape setting from the path command; the command's transform comes last.
void configureShapeLayer(CanvasLayer& layer, const CanvasCommand::Path& path, const QRectF& frame);
// A container of one layer per command, each bounded by what its command can mark, so that a
// drawing of a few pixels skips the layers that cannot reach them. Reuses `existing` in place when
// it has no mask, only shape sublayers and the commands are all scaling path commands; else builds
// a new container (nothing when a command has no layer form).
std::shared_ptr<CanvasLayer> containerLayer(const std::vector<CanvasCommand>& commands, const std::shared_ptr<CanvasLayer>& existing,
                                            const QRectF& frame);

}  // namespace CanvasCommandLayers
