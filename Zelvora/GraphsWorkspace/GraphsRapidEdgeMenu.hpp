#pragma once
// The open rapid-edge control of the graphs canvas: the source node's name in a ring (accented
// while the next node will replace it), a press on it toggles replacing, the rapid-edge error under
// it, and a close button. Redrawn on a later turn whenever the document or the controller changes.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "Graphs/GraphsDocument.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"
#include "Shell/WorkspaceDocumentContent.hpp"

class GraphsInteractionController;
class ZelvoraRapidEdgePanel;

class GraphsRapidEdgeMenu : public QWidget {
 public:
  GraphsRapidEdgeMenu(WorkspaceDocumentContent<zelvora::GraphsDocument>& content, std::shared_ptr<GraphsInteractionController> controller,
                      std::function<void()> onClose, QWidget* parent = nullptr);
  ~GraphsRapidEdgeMenu() override;

  // The source node's name; "_" without a source that the current graph has.
  static QString sourceName(const GraphsInteractionController& controller);
  // Bold size of a name: 57.6 points over its UTF-16 length (at least 1), within 8.8 and 19.2.
  static double sourceFontSize(const QString& name);
  // Flips replacing and clears the error, while the source exists.
  static void toggleReplacing(GraphsInteractionController& controller);

  ZelvoraRapidEdgePanel* panel() const { return panel_; }
  void rebuild();

 private:
  WorkspaceDocumentContent<zelvora::GraphsDocument>& content_;
  std::shared_ptr<GraphsInteractionController> controller_;
  std::function<void()> onClose_;
  zelvora::Subscription documentChanges_;
  zelvora::Subscription controllerChanges_;
  ZelvoraCoalescedTurn redraw_{this, [this] { rebuild(); }};
  ZelvoraRapidEdgePanel* panel_ = nullptr;
};
