/*
 * Keeps at most one view in a holder and reuses it when its class already fits what is to be
 * shown. heldView() looks for such a view; if it finds one, the new inputs go into it, otherwise
 * fillHolder() replaces the content. clear() is that replacement with nothing to add.
 */
#include "Builders/WorkspaceBuilderPicture.hpp"

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "ChainWorkspace/NativeChainToolMinigraph.hpp"
#include "ChainWorkspace/NativeChainToolMinigraphView.hpp"

#include <QVBoxLayout>
#include <QWidget>

namespace {

void fillHolder(QWidget& holder, QWidget* content) {
  auto* layout = holder.layout();
  if (layout == nullptr) {
    layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // takeAt() only detaches an item from the layout, so the widget and the item are each deleted
  // here.
  while (auto* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (content != nullptr) layout->addWidget(content);
}

// Null when there is no layout, not exactly one item, or a view of another class; the callers then
// build a new view.
template <class View>
View* heldView(QWidget& holder) {
  if (holder.layout() == nullptr || holder.layout()->count() != 1) return nullptr;
  return dynamic_cast<View*>(holder.layout()->itemAt(0)->widget());
}

}  // namespace

void WorkspaceBuilderPicture::clear(QWidget& holder) { fillHolder(holder, nullptr); }

void WorkspaceBuilderPicture::showStill(QWidget& holder, const ChainCanvasSnapshot& snapshot, bool dark) {
  NativeChainToolMinigraph drawing;
  drawing.graph = snapshot;
  drawing.graphBounds = snapshot.bounds;
  drawing.style = NativeChainCanvasStyle::builderPreview(dark);
  if (auto* view = heldView<NativeChainToolMinigraphView>(holder)) {
    drawing.updateView(*view);
    return;
  }
  fillHolder(holder, drawing.makeView());
}

void WorkspaceBuilderPicture::showRandom(QWidget& holder, WorkspaceBuilderRandomPreview::Fields fields,
                                         const std::shared_ptr<ZelvoraFrameClock>& clock,
                                         const WorkspaceBuilderRandomPreviewCycle::Random& random) {
  // A reused view keeps its running cycle; clock and random matter only when a view is made.
  if (auto* view = heldView<WorkspaceBuilderRandomPreview>(holder)) {
    view->update(std::move(fields));
    return;
  }
  fillHolder(holder, new WorkspaceBuilderRandomPreview(std::move(fields), clock, random));
}
