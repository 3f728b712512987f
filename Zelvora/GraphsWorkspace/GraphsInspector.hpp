#pragma once
// The graphs inspector card of the selected node or edge. A node's card renames the node, edits
// the weights and routing of its edges, deletes it or starts a new edge from it; an edge's card
// moves its ends, edits its weight or deletes it. Its text fields edit the drafts of its editing
// state, which reach the document on Return or when focus leaves a field; Escape drops the edit and
// closes the card. Rebuilt on a later turn after each change of the graph, keeping the focused
// field and what is typed in it.

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Graphs/GraphsGraph.hpp"
#include "GraphsWorkspace/GraphsInspectorEditingState.hpp"
#include "GraphsWorkspace/GraphsInspectorSelection.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"

class GraphsInteractionController;
class QLineEdit;

class GraphsInspector : public QWidget {
 public:
  GraphsInspector(std::shared_ptr<GraphsInteractionController> controller, GraphsInspectorSelection selection,
                  QWidget* parent = nullptr);
  ~GraphsInspector() override;

  GraphsInspectorEditingState& editing() { return editing_; }
  // Shows another node or edge; every draft is loaded again.
  void setSelection(GraphsInspectorSelection selection);
  // The text field of a node's name or an edge's weight, when the card shows it.
  QLineEdit* field(const GraphsInspectorEditingState::Field& field) const;
  void rebuild();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape from any of the card's controls drops the edit and closes the card.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* makeField(const GraphsInspectorEditingState::Field& field, const QString& text, const QString& accessibleName,
                       double fontSize, int minimumHeight);
  void buildNodeCard(QWidget& card, const GraphsGraph& graph, const ChainNode& node);
  void buildEdgeCard(QWidget& card, const GraphsGraph& graph, const GraphsEdge& edge);
  QWidget* edgeRow(const GraphsGraph& graph, const GraphsEdge& edge, const std::string& nodeID);

  std::shared_ptr<GraphsInteractionController> controller_;
  GraphsInspectorEditingState editing_;
  zelvora::Subscription changes_;
  std::string shownGraphJSON_;
  ZelvoraCoalescedTurn redraw_;
  QWidget* content_ = nullptr;
  // The card's text fields with what they edit.
  std::vector<std::pair<GraphsInspectorEditingState::Field, QLineEdit*>> fields_;
  bool rebuilding_ = false;
};
