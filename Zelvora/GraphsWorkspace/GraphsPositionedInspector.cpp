/*
 * Keeps the floating inspector card in step with what its place depends on. A document change
 * schedules check_, which runs follow(); that compares a fresh Input with the stored one and tells
 * the positioned view only when they differ. A new selection skips this comparison and goes
 * straight to the card and the positioned view.
 */
#include "GraphsWorkspace/GraphsPositionedInspector.hpp"

#include "Canvas/CanvasPositionedInspector.hpp"
#include "GraphsWorkspace/GraphsInspector.hpp"
#include "GraphsWorkspace/GraphsInteractionController.hpp"

GraphsPositionedInspector::GraphsPositionedInspector(QWidget* workspace, std::shared_ptr<GraphsInteractionController> controller,
                                                     GraphsInspectorSelection selection, std::optional<std::string> canvasFrame)
    : QObject(workspace), controller_(std::move(controller)), canvasFrame_(std::move(canvasFrame)) {
  inspector_ = new GraphsInspector(controller_, selection);
  // The callbacks hold the controller weakly, so they don't extend its life; once it is gone there
  // is no anchor and a placement error is dropped.
  const std::weak_ptr<GraphsInteractionController> weak = controller_;
  positioned_ = new CanvasPositionedInspector(
      workspace, inspector_, selection.key(),
      [weak](const QRectF& area, const QSizeF& menuSize, const std::vector<ChainBounds>& controls) -> std::optional<QPointF> {
        const auto controller = weak.lock();
        return controller ? controller->selectionAnchor(area, menuSize, controls) : std::nullopt;
      },
      [weak](const std::exception& error) {
        if (const auto controller = weak.lock()) controller->document().reportError(error);
      });
  // Taken before subscribing, so the first document change is compared with the state at
  // construction.
  input_ = currentInput();
  changes_ = controller_->document().objectWillChange().add([this] { check_.schedule(); });
}

GraphsPositionedInspector::~GraphsPositionedInspector() {
  changes_.cancel();
  delete positioned_;  // and the card with it
}

GraphsPositionedInspector::Input GraphsPositionedInspector::currentInput() const {
  const zelvora::GraphsDocument& document = controller_->document();
  return Input{document.canvasSnapshot(), document.state()->viewport, document.displayOptions()->polarEdgeCurveStrength, canvasFrame_};
}

// With the curve strength going from 0.2 to 0.3 the inputs differ, so the new one is stored and
// passed on; a further notice still at 0.3 stops at the comparison.
void GraphsPositionedInspector::follow() {
  Input input = currentInput();
  if (input == input_) return;
  input_ = std::move(input);
  positioned_->inputChanged();
}

void GraphsPositionedInspector::setSelection(GraphsInspectorSelection selection) {
  inspector_->setSelection(selection);
  positioned_->setSelectionKey(selection.key());
}

// Compares at once instead of waiting for check_; the same frame again has no effect if the other
// inputs are unchanged.
void GraphsPositionedInspector::setCanvasFrame(std::optional<std::string> canvasFrame) {
  canvasFrame_ = std::move(canvasFrame);
  follow();
}
