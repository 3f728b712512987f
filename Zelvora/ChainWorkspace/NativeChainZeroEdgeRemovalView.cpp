/*
 * Stacks a header, a summary of the group labels and the Remove and Cancel buttons in one column,
 * and turns clicks into calls to the two callbacks given at construction. Nothing is removed or
 * closed here, so both effects depend on those callbacks.
 */
#include "ChainWorkspace/NativeChainZeroEdgeRemovalView.hpp"

#include <QStringList>
#include <QVBoxLayout>

#include "ChainPanels/MarkovChainToolActions.hpp"
#include "ChainPanels/MarkovChainZeroEdgesSummary.hpp"
#include "ChainWorkspace/NativeChainToolPanelFrame.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Controls/WorkspaceToolHeader.hpp"

using zelvora::ChainZeroEdgeGroup;

NativeChainZeroEdgeRemovalView::NativeChainZeroEdgeRemovalView(std::vector<ChainZeroEdgeGroup> groups,
                                                               std::function<void(const std::vector<std::string>&)> onRemove,
                                                               std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), groups_(std::move(groups)), onRemove_(std::move(onRemove)), onCancel_(std::move(onCancel)) {
  QVBoxLayout* column = NativeChainToolPanelFrame::install(this, 20, [this] { cancel(); });
  header_ = new WorkspaceToolHeader(QString::fromLatin1(title), [this] { cancel(); });
  column->addWidget(header_);
  QStringList labels;
  for (const ChainZeroEdgeGroup& group : groups_) labels.push_back(QString::fromStdString(group.label));
  column->addWidget(new MarkovChainZeroEdgesSummary(labels));
  column->addWidget(new MarkovChainToolActions(
      [this] {
        // `remove_` and `cancel_` stay null until MarkovChainToolActions runs these two lambdas;
        // `removeButton()` and `cancelButton()` dereference them, so they need that first.
        remove_ = NativeChainToolPanelFrame::actionButton(QStringLiteral("Remove"), true, [this] {
          if (onRemove_) onRemove_(edgeIDs(groups_));
        });
        return remove_;
      },
      [this] { return cancel_ = NativeChainToolPanelFrame::actionButton(QStringLiteral("Cancel"), false, [this] { cancel(); }); }));
}

std::vector<std::string> NativeChainZeroEdgeRemovalView::edgeIDs(const std::vector<ChainZeroEdgeGroup>& groups) {
  std::vector<std::string> ids;
  // An empty group adds nothing and repeated ids are kept: {a, b}, {}, {b} gives a, b, b.
  for (const ChainZeroEdgeGroup& group : groups) ids.insert(ids.end(), group.edgeIDs.begin(), group.edgeIDs.end());
  return ids;
}

void NativeChainZeroEdgeRemovalView::cancel() const {
  // Calling an empty std::function throws, so a panel made without a callback ignores the click.
  if (onCancel_) onCancel_();
}
