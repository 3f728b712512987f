#include "Window/WorkspaceWindowSize.hpp"

#include <algorithm>
#include <exception>

#include "Canvas/CanvasInteractionView.hpp"
#include "Canvas/CanvasViewport.hpp"

namespace WorkspaceWindowSize {

ChainBounds atDefaultSize(const ChainBounds& bounds, const QWidget& canvas) {
  const QWidget* window = canvas.window();
  if (window == nullptr || window == &canvas) return bounds;
  // The size the bounds are shown at: the canvas's own viewport's where it has one, which a
  // canvas hidden while its window changed size has not followed yet.
  const auto* view = dynamic_cast<const CanvasInteractionView*>(&canvas);
  CanvasSize shown{double(canvas.width()), double(canvas.height())};
  if (view != nullptr && view->viewport()) shown = view->viewport()->size();
  // The canvas takes what the window's other views leave, in a window of any size.
  const CanvasSize target{std::max(1.0, double(canvas.width() - (window->width() - defaultWidth))),
                          std::max(1.0, double(canvas.height() - (window->height() - defaultHeight)))};
  try {
    return CanvasViewport(bounds, shown).resized(target.width, target.height).bounds();
  } catch (const std::exception&) {
    return bounds;
  }
}

}  // namespace WorkspaceWindowSize
