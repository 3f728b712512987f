/*
 * Keeps a rapid-edge panel in step with the chain document by replacing the whole inner panel
 * whenever the document announces a change. Clicks go the other way: they call the document, whose
 * announcement schedules the next rebuild. That rebuild must stay on a later turn, because it
 * deletes the very button whose click may have caused it.
 */
#include "ChainPanels/ChainRapidEdgePanel.hpp"

#include "ChainPanels/ZelvoraRapidEdgePanel.hpp"
#include "ChainPanels/ZelvoraRapidEdgeSourceLabel.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"

#include <QVBoxLayout>

ChainRapidEdgePanel::ChainRapidEdgePanel(std::shared_ptr<zelvora::ChainWorkspaceDocument> document, QWidget* parent)
    : QWidget(parent), document_(std::move(document)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  changes_ = document_->objectWillChange().add([this] { redraw_.schedule(); });
  // The first build runs at once, so the panel has its content when the constructor returns.
  redraw_.runNow();
}

ChainRapidEdgePanel::~ChainRapidEdgePanel() { changes_.cancel(); }

QString ChainRapidEdgePanel::sourceName(const zelvora::ChainWorkspaceDocument::State& state) {
  // An id that matches no node in the graph ends in the same "_" as no id at all.
  if (state.rapidEdgeSourceID)
    for (const ChainCanvasSnapshot::Node& node : state.graph->nodes)
      if (node.id == *state.rapidEdgeSourceID) return QString::fromStdString(node.name);
  return "_";
}

void ChainRapidEdgePanel::rebuild() {
  // Null on the first build, where the delete does nothing. Deleting the old panel also takes it
  // out of the layout, so the new one does not stack below it.
  delete panel_;
  const zelvora::ChainWorkspaceDocument::State& state = *document_->state();
  // The click handlers hold the document weakly: a button does not prolong its life, and a click
  // after it is gone does nothing.
  const std::weak_ptr<zelvora::ChainWorkspaceDocument> weak = document_;
  panel_ = new ZelvoraRapidEdgePanel(
      QString::fromStdString(state.rapidEdgeError),
      [&] {
        auto* source = new ZelvoraWorkspacePlainButton;
        source->addLabel(new ZelvoraRapidEdgeSourceLabel(sourceName(state), state.rapidEdgeReplacing));
        source->setAccessibleName("Rapid Edge source");
        QObject::connect(source, &QAbstractButton::clicked, [weak] {
          if (const auto document = weak.lock()) document->toggleRapidEdgeReplacing();
        });
        return source;
      },
      [&] {
        auto* close = new ZelvoraWorkspacePlainButton;
        auto* cross = new ZelvoraWorkspaceAssetIcon("cross");
        cross->setFixedSize(12, 12);
        close->addLabel(cross);
        close->setAccessibleName("Close Rapid Edge");
        QObject::connect(close, &QAbstractButton::clicked, [weak] {
          if (const auto document = weak.lock()) document->resetRapidEdge();
        });
        return close;
      });
  layout()->addWidget(panel_);
}
