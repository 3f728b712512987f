#pragma once
// The invisible widget a catalogue card places so that it takes the card's frame: while it is in a
// window the card is registered under its id, again at every layout pass (so the anchor that laid
// out last wins), and unregistered when it leaves its window or goes away. Main thread only.

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class WorkspaceCardMorphRegistry;

class WorkspaceCardMorphAnchorView : public QWidget {
 public:
  explicit WorkspaceCardMorphAnchorView(QWidget* parent = nullptr);
  ~WorkspaceCardMorphAnchorView() override;

  // A new registry or id first detaches from the old ones; then registers with the given values.
  void configure(const std::string& cardID, WorkspaceCardMorphRegistry* registry, std::optional<int> expectedNodeCount);
  // Unregisters and forgets the registry, id and count.
  void detach();

  const std::optional<std::string>& cardID() const { return cardID_; }

 protected:
  bool event(QEvent* event) override;

 private:
  // Registers again and notifies, when in a window with an id and a live registry.
  void refresh();

  QPointer<WorkspaceCardMorphRegistry> registry_;
  std::optional<std::string> cardID_;
  std::optional<int> expectedNodeCount_;
};
