#pragma once
// Where the cards of a catalogue and the previews on them announce themselves to the card morph:
// a card through an anchor widget that takes its frame, a preview through a function that reports
// its nodes on demand. Rectangles come out in the coordinates of the root widget (the morph
// overlay). Layout events fold into at most one geometry notification per turn of the event loop.
// Widgets are held weakly: entries die with their widgets. Main thread only.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CardTransitions/WorkspaceCardMorphNode.hpp"

class WorkspaceCardMorphRegistry : public QObject {
 public:
  // The nodes of a preview in the root's coordinates; may throw.
  using NodesProvider = std::function<std::vector<WorkspaceCardMorphNode>(QWidget* root)>;

  struct Source {
    QRectF cardRect;
    // The previews' nodes in ascending preview index.
    std::vector<WorkspaceCardMorphNode> nodes;
  };

  explicit WorkspaceCardMorphRegistry(QObject* parent = nullptr);

  QWidget* root() const { return root_; }
  void setRoot(QWidget* root) { root_ = root; }

  // Records a widget where the card is drawn, moving it to the end of the card's list. No
  // notification.
  void registerCard(const std::string& cardID, QWidget* view, std::optional<int> expectedNodeCount);
  // Forgets the widget for the card; notifies when the id was known.
  void unregisterCard(const std::string& cardID, QWidget* view);
  // A card may hold several previews told apart by index. Always notifies.
  void registerPreview(const std::string& cardID, int index, QWidget* view, NodesProvider nodes);

  // Schedules one call of onGeometryChange on the event loop; further calls before it runs add
  // nothing, a call from inside it schedules the next.
  void layoutChanged();
  void setOnGeometryChange(std::function<void()> callback) { onGeometryChange_ = std::move(callback); }
  bool geometryNotificationScheduled() const { return geometryNotificationScheduled_; }

  // The live card widget's bounds in root coordinates: the last registered widget in the root's
  // window with a non-empty size. Nothing without a root in a window or without such a widget.
  std::optional<QRectF> cardRect(const std::string& cardID) const;
  // The card rectangle with its previews' nodes; nothing as cardRect, or while the nodes found
  // differ from the card's expected count. Throws what a preview's provider throws.
  std::optional<Source> source(const std::string& cardID) const;

  // The native window a widget is shown in, none before its top level is created.
  static QWindow* windowOf(const QWidget* view);
  // A rectangle of `from` in `to`'s coordinates; in `from`'s window's when there is no `to`.
  static QRectF convertRect(const QRectF& rect, const QWidget* from, const QWidget* to);

 private:
  struct WeakView {
    QPointer<QWidget> view;
    std::optional<int> expectedNodeCount;
  };
  struct Preview {
    QPointer<QWidget> view;
    NodesProvider nodes;
  };

  const WeakView* liveCard(const std::string& cardID) const;

  QPointer<QWidget> root_;
  std::map<std::string, std::vector<WeakView>> cards_;
  std::map<std::string, std::map<int, std::vector<Preview>>> previews_;
  bool geometryNotificationScheduled_ = false;
  std::function<void()> onGeometryChange_;
};
