/*
 * Builds the rapid-edge panel from the controller's state and replaces it as a whole on each
 * redraw. Changes of the document content and of the controller both schedule redraw_, which ends
 * in rebuild(). The source name is looked up in the current graph each time, so a renamed or
 * deleted node shows at the next redraw. Presses go back to the controller, whose change then
 * brings the next redraw.
 */
#include "GraphsWorkspace/GraphsRapidEdgeMenu.hpp"

#include <QAbstractButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ChainPanels/ZelvoraRapidEdgePanel.hpp"
#include "ChainPanels/ZelvoraRapidEdgeSourceLabel.hpp"
#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "GraphsWorkspace/GraphsInteractionController.hpp"

namespace {

// Null without a source, without a graph value, or when the graph lacks that node. The caller
// provides the graph because the node is looked up in it: use the pointer only while that graph
// lives and is unchanged.
const ChainNode* sourceNode(const GraphsInteractionController& controller, std::optional<GraphsGraph>& graph) {
  const std::optional<std::string>& source = *controller.rapidSourceID();
  if (!source) return nullptr;
  graph = controller.document().graphValue();
  return graph ? graph->node(*source) : nullptr;
}

}  // namespace

GraphsRapidEdgeMenu::GraphsRapidEdgeMenu(WorkspaceDocumentContent<zelvora::GraphsDocument>& content,
                                         std::shared_ptr<GraphsInteractionController> controller, std::function<void()> onClose,
                                         QWidget* parent)
    : QWidget(parent), content_(content), controller_(std::move(controller)), onClose_(std::move(onClose)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  documentChanges_ = content_.objectWillChange().add([this] { redraw_.schedule(); });
  // A press on the source button changes the controller, and rebuild() deletes that button.
  // Scheduling keeps the deletion out of the button's own press handler.
  controllerChanges_ = controller_->objectWillChange().add([this] { redraw_.schedule(); });
  // Needs the layout set above, since rebuild() adds the panel to it.
  redraw_.runNow();
}

GraphsRapidEdgeMenu::~GraphsRapidEdgeMenu() {
  documentChanges_.cancel();
  controllerChanges_.cancel();
}

QString GraphsRapidEdgeMenu::sourceName(const GraphsInteractionController& controller) {
  std::optional<GraphsGraph> graph;
  const ChainNode* node = sourceNode(controller, graph);
  return node != nullptr ? QString::fromStdString(node->name) : QStringLiteral("_");
}

double GraphsRapidEdgeMenu::sourceFontSize(const QString& name) {
  // An empty name counts as length 1, which avoids a division by zero: 57.6 is then capped at
  // 19.2. Four units give 14.4, and eight give 7.2, raised to 8.8.
  const double length = std::max<double>(name.size(), 1);
  return std::min(std::max(57.6 / length, 8.8), 19.2);
}

void GraphsRapidEdgeMenu::toggleReplacing(GraphsInteractionController& controller) {
  std::optional<GraphsGraph> graph;
  if (sourceNode(controller, graph) == nullptr) return;
  controller.rapidReplacing() = !*controller.rapidReplacing();
  controller.rapidError() = "";
}

void GraphsRapidEdgeMenu::rebuild() {
  delete panel_;
  const QString name = sourceName(*controller_);
  const bool replacing = *controller_->rapidReplacing();
  const std::weak_ptr<GraphsInteractionController> weak = controller_;
  // The two builder lambdas use this function's locals by reference, so they may run only before
  // rebuild() returns. The press handlers inside them outlive it and therefore capture the weak
  // pointer or this by value.
  panel_ = new ZelvoraRapidEdgePanel(
      QString::fromStdString(*controller_->rapidError()),
      [&] {
        WorkspacePrimitiveButton* source = WorkspacePlainButtonStyle{}.makeBody([weak] {
          if (const auto controller = weak.lock()) toggleReplacing(*controller);
        });
        source->addLabel(new ZelvoraRapidEdgeSourceLabel(name, replacing, nullptr, sourceFontSize(name)));
        source->setAccessibleName("Rapid Edge source");
        return source;
      },
      [&] {
        WorkspacePrimitiveButton* close = WorkspacePlainButtonStyle{}.makeBody([this] {
          if (onClose_) onClose_();
        });
        auto* cross = new WorkspaceAssetIcon("cross");
        cross->setFixedSize(12, 12);
        close->addLabel(cross);
        close->setAccessibleName("Close Rapid Edge");
        return close;
      },
      nullptr, QPoint(5, 3));
  layout()->addWidget(panel_);
}
