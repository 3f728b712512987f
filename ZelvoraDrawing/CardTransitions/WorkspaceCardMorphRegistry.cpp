/*
 * Keeps weakly held widgets in lists by card id, in order of registration, and answers geometry
 * questions by walking a list from its end, so the newest usable widget wins. Dead entries stay
 * until their list is next pruned by a registration or a card's removal, and the readers skip them
 * meanwhile. Registering a preview or removing a known card asks for a notification, which runs
 * later from the event loop.
 */
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"

#include <QWindow>

#include <algorithm>

namespace {

bool hasArea(const QWidget* view) {
  return view->width() > 0 && view->height() > 0;
}

// Drops dead entries together with the one for `view`, so registering a widget again replaces its
// entry and moves it to the end instead of duplicating it.
template <typename Entry>
void prune(std::vector<Entry>& list, const QWidget* view) {
  std::erase_if(list, [view](const Entry& entry) { return entry.view.isNull() || entry.view.data() == view; });
}

}  // namespace

WorkspaceCardMorphRegistry::WorkspaceCardMorphRegistry(QObject* parent) : QObject(parent) {}

QWindow* WorkspaceCardMorphRegistry::windowOf(const QWidget* view) {
  return view ? view->window()->windowHandle() : nullptr;
}

QRectF WorkspaceCardMorphRegistry::convertRect(const QRectF& rect, const QWidget* from, const QWidget* to) {
  if (!to) return rect.translated(from->mapTo(from->window(), QPointF(0, 0)));
  // Only the origin of `from` is mapped, by way of global coordinates, so the two widgets need not
  // share an ancestor and the size stays as it was.
  return rect.translated(to->mapFromGlobal(from->mapToGlobal(QPointF(0, 0))));
}

void WorkspaceCardMorphRegistry::registerCard(const std::string& cardID, QWidget* view, std::optional<int> expectedNodeCount) {
  std::vector<WeakView>& list = cards_[cardID];
  prune(list, view);
  list.push_back({view, expectedNodeCount});
}

void WorkspaceCardMorphRegistry::unregisterCard(const std::string& cardID, QWidget* view) {
  const auto found = cards_.find(cardID);
  if (found == cards_.end()) return;
  prune(found->second, view);
  if (found->second.empty()) cards_.erase(found);
  layoutChanged();
}

void WorkspaceCardMorphRegistry::registerPreview(const std::string& cardID, int index, QWidget* view, NodesProvider nodes) {
  std::vector<Preview>& list = previews_[cardID][index];
  prune(list, view);
  list.push_back({view, std::move(nodes)});
  layoutChanged();
}

void WorkspaceCardMorphRegistry::layoutChanged() {
  if (geometryNotificationScheduled_) return;
  geometryNotificationScheduled_ = true;
  // Queued on the registry itself: a registry gone before the turn ends drops the job.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the callback runs; cleared after it, a layoutChanged() made inside would
        // be swallowed.
        geometryNotificationScheduled_ = false;
        if (onGeometryChange_) {
          // Called through a copy, since the callback may set another one and would otherwise
          // destroy the function that is running.
          const std::function<void()> callback = onGeometryChange_;
          callback();
        }
      },
      Qt::QueuedConnection);
}

const WorkspaceCardMorphRegistry::WeakView* WorkspaceCardMorphRegistry::liveCard(const std::string& cardID) const {
  QWindow* window = windowOf(root_);
  if (!root_ || !window) return nullptr;
  const auto found = cards_.find(cardID);
  if (found == cards_.end()) return nullptr;
  const std::vector<WeakView>& list = found->second;
  for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
    if (entry->view && windowOf(entry->view) == window && hasArea(entry->view)) return &*entry;
  }
  return nullptr;
}

std::optional<QRectF> WorkspaceCardMorphRegistry::cardRect(const std::string& cardID) const {
  const WeakView* card = liveCard(cardID);
  if (!card) return std::nullopt;
  return convertRect(QRectF(card->view->rect()), card->view, root_);
}

std::optional<WorkspaceCardMorphRegistry::Source> WorkspaceCardMorphRegistry::source(const std::string& cardID) const {
  const WeakView* card = liveCard(cardID);
  if (!card) return std::nullopt;
  Source result{convertRect(QRectF(card->view->rect()), card->view, root_), {}};
  // A provider may register again and move the entry: keep what is read of it.
  const std::optional<int> expected = card->expectedNodeCount;
  QWindow* window = windowOf(root_);
  if (const auto previews = previews_.find(cardID); previews != previews_.end()) {
    for (const auto& [index, list] : previews->second) {
      for (auto preview = list.rbegin(); preview != list.rend(); ++preview) {
        if (!preview->view || windowOf(preview->view) != window || !hasArea(preview->view)) continue;
        std::vector<WorkspaceCardMorphNode> nodes = preview->nodes(root_);
        std::move(nodes.begin(), nodes.end(), std::back_inserter(result.nodes));
        // One provider speaks for each index, the newest usable one; an index without any adds no
        // nodes.
        break;
      }
    }
  }
  // A card that expects 5 nodes gives nothing while its previews report 3; without an expected
  // count any number passes, even zero.
  if (expected && *expected != static_cast<int>(result.nodes.size())) return std::nullopt;
  return result;
}
