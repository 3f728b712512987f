/*
 * Keeps a card registered while a widget that lets the mouse through marks its place. Geometry
 * events register it again and report the changed layout. Losing the window only unregisters it,
 * while detach() also forgets the card.
 */
#include "CardTransitions/WorkspaceCardMorphAnchorView.hpp"

#include <QEvent>

#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"

WorkspaceCardMorphAnchorView::WorkspaceCardMorphAnchorView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

WorkspaceCardMorphAnchorView::~WorkspaceCardMorphAnchorView() {
  detach();
}

void WorkspaceCardMorphAnchorView::configure(const std::string& cardID, WorkspaceCardMorphRegistry* registry,
                                             std::optional<int> expectedNodeCount) {
  // Must run before the fields change, since detach() unregisters with the old id and registry.
  if (!registry_ || registry_ != registry || !cardID_ || *cardID_ != cardID) detach();
  registry_ = registry;
  cardID_ = cardID;
  expectedNodeCount_ = expectedNodeCount;
  if (registry) registry->registerCard(cardID, this, expectedNodeCount);
  refresh();
}

void WorkspaceCardMorphAnchorView::detach() {
  if (cardID_ && registry_) registry_->unregisterCard(*cardID_, this);
  registry_ = nullptr;
  cardID_.reset();
  expectedNodeCount_.reset();
}

void WorkspaceCardMorphAnchorView::refresh() {
  // Outside a window there is no position to report, so nothing happens until a later event.
  if (!WorkspaceCardMorphRegistry::windowOf(this) || !cardID_ || !registry_) return;
  registry_->registerCard(*cardID_, this, expectedNodeCount_);
  registry_->layoutChanged();
}

bool WorkspaceCardMorphAnchorView::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::LayoutRequest:
    case QEvent::Show:
      refresh();
      break;
    case QEvent::ParentChange:
      if (WorkspaceCardMorphRegistry::windowOf(this)) {
        refresh();
      } else if (cardID_ && registry_) {
        // The id and registry are kept, so returning to a window registers the card again.
        registry_->unregisterCard(*cardID_, this);
      }
      break;
    default:
      break;
  }
  return handled;
}
