#pragma once
// The floating panel that edits the selected state or transition of the chain workspace. It reads
// the chain document, keeps what is being typed as drafts of its own, and hands every change to
// its owner as a named mutation: a name or weight field sends when Return is pressed in it and
// again when the keyboard focus leaves it (nothing when the document already holds the text),
// Escape closes the panel without sending the draft, and the checkbox, routing, delete and
// endpoint controls send at once. Shows nothing, not even its frame, without a mutation handler or
// when the selected item is not in the document. Rebuilt on a queued turn after each change the
// document announces; the field being typed into keeps its text and the keyboard focus across it.
// Main thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ChainWorkspace/NativeChainInspectorSelection.hpp"
#include "Engine/EngineJSON.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"
#include "Tools/ChainInspectorEditingState.hpp"
#include "Tools/ChainInspectorPresentation.hpp"

class QLineEdit;

class InspectorFieldFrame;
class WorkspacePrimitiveButton;

namespace zelvora {
class ChainWorkspaceDocument;
}

class NativeChainInspector : public QWidget {
 public:
  using Selection = NativeChainInspectorSelection;
  using Field = zelvora::ChainInspectorEditingState::Field;
  using MutationHandler = std::function<void(const std::string& operation, const zelvora::EngineJSON& arguments)>;

  NativeChainInspector(std::weak_ptr<zelvora::ChainWorkspaceDocument> document, Selection selection, MutationHandler onMutation,
                       std::function<void(const std::string& nodeID)> onBeginEdge, std::function<void()> onClose,
                       QWidget* parent = nullptr);
  ~NativeChainInspector() override;

  // Another selection: every draft follows the document again, the focused one included.
  void setSelection(Selection selection);
  const Selection& selection() const { return selection_; }

  const zelvora::ChainInspectorEditingState& fields() const { return fields_; }
  const std::optional<Field>& focusedField() const { return focusedField_; }
  // The card around the content; null while the inspector shows nothing.
  InspectorFieldFrame* frame() const { return frame_; }
  // The text field of a name or weight draft now shown; null when there is none.
  QLineEdit* field(const Field& field) const;
  QCheckBox* uniformBox() const { return uniform_; }
  // Controls of the shown node's rows or the shown edge, by edge id; null when absent.
  WorkspacePrimitiveButton* routingButton(const std::string& edgeID) const;
  WorkspacePrimitiveButton* deleteEdgeButton(const std::string& edgeID) const;
  QWidget* obstructionWarning(const std::string& edgeID) const;
  QComboBox* endpointMenu(bool from) const { return from ? fromMenu_ : toMenu_; }

  // The most height the panel may take (the canvas it floats over); a node with more ways out
  // than fit lists them in a box that scrolls. None (0): as tall as its content.
  void setAvailableHeight(int height);
  // The box the shown node's rows scroll in; null while no node is shown.
  QScrollArea* rowsArea() const { return rowsArea_; }

  // Rebuilds now instead of on the queued turn.
  void refresh();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TextField;
  using Edge = zelvora::ChainInspectorPresentation::Edge;

  void reloadFields(const std::optional<Field>& keep);
  void commit(const Field& field);
  void focusChanged(std::optional<Field> next);
  void escape();
  void send(const std::string& operation, zelvora::EngineJSON::Object arguments) const;
  void rebuild();
  QWidget* nodeContent(const ::ChainCanvasSnapshot& graph, const ::ChainCanvasSnapshot::Node& node,
                       const std::vector<Edge>& edges);
  QWidget* edgeContent(const ::ChainCanvasSnapshot& graph, const Edge& edge, const std::vector<Edge>& edges);
  QWidget* outgoingRow(const ::ChainCanvasSnapshot& graph, const ::ChainCanvasSnapshot::Node& node, const Edge& edge,
                       const std::vector<Edge>& edges);
  TextField* probabilityField(const ::ChainCanvasSnapshot& graph, const Edge& edge, bool uniform, int digits,
                              const std::vector<Edge>& edges);
  TextField* textField(const Field& field, const QString& text, double fontSize, int minimumHeight);

  std::weak_ptr<zelvora::ChainWorkspaceDocument> document_;
  Selection selection_;
  MutationHandler onMutation_;
  std::function<void(const std::string&)> onBeginEdge_;
  std::function<void()> onClose_;
  zelvora::ChainInspectorEditingState fields_;
  std::optional<Field> focusedField_;
  bool discardFocusCommit_ = false;
  bool rebuilding_ = false;
  std::string graphJSON_;
  zelvora::Subscription changes_;
  ZelvoraCoalescedTurn redraw_{this, [this] { rebuild(); }};
  InspectorFieldFrame* frame_ = nullptr;
  // Keyed by (is a weight field, id).
  std::map<std::pair<bool, std::string>, QPointer<TextField>> textFields_;
  std::map<std::string, QPointer<WorkspacePrimitiveButton>> routingButtons_;
  std::map<std::string, QPointer<WorkspacePrimitiveButton>> deleteEdgeButtons_;
  std::map<std::string, QPointer<QWidget>> warnings_;
  QPointer<QCheckBox> uniform_;
  QPointer<QComboBox> fromMenu_;
  QPointer<QComboBox> toMenu_;
  QPointer<QScrollArea> rowsArea_;
  int availableHeight_ = 0;
  // Gives the rows' box the height the panel has left for it.
  void fitRows();
};
