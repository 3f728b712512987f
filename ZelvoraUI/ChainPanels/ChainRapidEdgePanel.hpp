#pragma once
// The rapid-edge panel bound to the chain document: the source state's name ("_" without one),
// a badge button that toggles replacing, the document's error, and a close button that leaves the
// mode. Rebuilt on a queued turn after each change the document announces.

#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

#include <QWidget>

#include <memory>

class ZelvoraRapidEdgePanel;

class ChainRapidEdgePanel : public QWidget {
 public:
  explicit ChainRapidEdgePanel(std::shared_ptr<zelvora::ChainWorkspaceDocument> document, QWidget* parent = nullptr);
  ~ChainRapidEdgePanel() override;

  // The source state's name in the document's graph; "_" when there is none.
  static QString sourceName(const zelvora::ChainWorkspaceDocument::State& state);
  ZelvoraRapidEdgePanel* panel() const { return panel_; }
  void rebuild();

 private:
  std::shared_ptr<zelvora::ChainWorkspaceDocument> document_;
  zelvora::Subscription changes_;
  ZelvoraCoalescedTurn redraw_{this, [this] { rebuild(); }};
  ZelvoraRapidEdgePanel* panel_ = nullptr;
};
