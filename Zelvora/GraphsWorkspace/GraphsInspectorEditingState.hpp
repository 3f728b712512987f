#pragma once
// What the graphs inspector card edits, without its widgets: the name draft of the selected node,
// one weight draft per edge, the field with keyboard focus and the flag that makes Escape commit
// nothing. A draft reaches the document only when its field commits (Return, or focus leaving it);
// every change of the graph goes through the document as a graph mutation. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "GraphsWorkspace/GraphsInspectorSelection.hpp"
#include "Tools/ChainInspectorEditingState.hpp"

class GraphsInteractionController;

class GraphsInspectorEditingState {
 public:
  // A text field of the card: the name field of a node or the weight field of an edge, as the
  // chain inspector names its fields.
  using Field = zelvora::ChainInspectorEditingState::Field;

  static constexpr const char* invalidWeightMessage = "Use an exact numeric weight.";

  // Starts with empty drafts and no focus; the card loads its drafts when shown.
  GraphsInspectorEditingState(std::shared_ptr<GraphsInteractionController> controller, GraphsInspectorSelection selection);

  const GraphsInspectorSelection& selection() const { return selection_; }
  const std::optional<Field>& focus() const { return focus_; }
  bool discardCommit() const { return discardCommit_; }

  // The drafts, written as the user types.
  std::string name;
  std::map<std::string, std::string> weights;

  // The card shows another node or edge: every draft is loaded again, focus or not.
  void setSelection(GraphsInspectorSelection selection);
  // Loads the drafts from the current graph, except the one whose field is `focused`.
  void syncDrafts(const std::optional<Field>& focused);
  // The graph changed: the drafts follow it except the focused one.
  void documentChanged() { syncDrafts(focus_); }
  // Moves keyboard focus; leaving a field commits it unless Escape asked for no commit.
  void setFocus(std::optional<Field> focus);
  // Return in a field.
  void commit(const Field& field);
  // Escape: nothing is committed, and the selection and the pending edge source go.
  void discardAndClose();

  // The card's actions.
  void deleteNode(const std::string& nodeID);
  // The canvas waits for the node the new edge goes to.
  void addEdge(const std::string& nodeID);
  void deleteEdge(const std::string& edgeID);
  // Straight becomes automatic, anything else straight.
  void toggleRouting(const std::string& edgeID);
  // A new start (`from` true) or end of the edge.
  void setEndpoint(const std::string& edgeID, bool from, const std::string& nodeID);

 private:
  void focusChanged(const std::optional<Field>& old, const std::optional<Field>& now);

  std::shared_ptr<GraphsInteractionController> controller_;
  GraphsInspectorSelection selection_;
  std::optional<Field> focus_;
  bool discardCommit_ = false;
};
