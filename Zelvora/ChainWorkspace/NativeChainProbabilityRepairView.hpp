#pragma once
// The tool panel that repairs states whose outgoing probabilities do not sum to one, for one
// state or for a batch. For one state each chosen repair is applied at once to a draft (repairs
// accumulate) and the state's row is shown as it now stands; Save hands the draft, or the chain
// unchanged, to the caller. For a batch the options only mark a choice, and Save applies it to
// every state at once. A failed repair shows the tools' message and keeps the draft or choice.
// The panel never edits the document: the caller applies what it receives and closes the panel.
// The tools are the window's (its NativeChainToolsBridge).

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"

namespace zelvora {
class ChainWorkspaceTools;
}
class QScrollArea;
class QScrollBar;
class WorkspaceToolError;
class WorkspaceToolHeader;
class ZelvoraWorkspaceButton;

class NativeChainProbabilityRepairView : public QWidget {
 public:
  NativeChainProbabilityRepairView(ChainCanvasSnapshot graph, std::vector<std::string> nodeIDs, bool isBatch,
                                   std::shared_ptr<zelvora::ChainWorkspaceTools> tools,
                                   std::function<void(const ChainCanvasSnapshot&)> onSave, std::function<void()> onCancel,
                                   QWidget* parent = nullptr);

  // "Batch Fix"; else "Fix " and the first state's name, or "Fix Probability" without one.
  static QString title(const ChainCanvasSnapshot& graph, const std::vector<std::string>& nodeIDs, bool isBatch);

  // Applies a repair ("uniform" or "self-loop") to the draft, or marks it for the batch.
  void choose(const std::string& option);
  void save();

  const std::optional<ChainCanvasSnapshot>& draft() const { return draft_; }
  const std::string& selectedOption() const { return selectedOption_; }
  const std::string& error() const { return error_; }
  // The snapshot single mode works on: the draft, else the chain.
  const ChainCanvasSnapshot& working() const { return draft_ ? *draft_ : graph_; }

  WorkspaceToolHeader& header() const { return *header_; }
  ZelvoraWorkspaceButton& optionButton(const std::string& option) const { return *options_.at(option); }
  ZelvoraWorkspaceButton& saveButton() const { return *save_; }
  ZelvoraWorkspaceButton& cancelButton() const { return *cancel_; }
  // The row's formula as shown; null while the row cannot be made.
  QWidget* formula() const { return formula_; }
  WorkspaceToolError* errorLine() const { return errorLine_; }

 private:
  void refresh();
  void rebuildSummary();
  QWidget* makeOption(const QString& optionTitle, const std::string& option);
  // Whether the self-loop repair may be chosen: always for a batch, else when the row allows it.
  bool selfLoopAvailable() const;
  // The row's scroll that brings the shown state's entries into the middle of the view.
  int entriesScroll(const QScrollBar& bar) const;
  void cancel() const;

  ChainCanvasSnapshot graph_;
  std::vector<std::string> nodeIDs_;
  bool isBatch_;
  std::shared_ptr<zelvora::ChainWorkspaceTools> tools_;
  std::function<void(const ChainCanvasSnapshot&)> onSave_;
  std::function<void()> onCancel_;

  std::optional<ChainCanvasSnapshot> draft_;
  std::string selectedOption_;
  std::string error_;

  WorkspaceToolHeader* header_ = nullptr;
  QWidget* summaryHolder_ = nullptr;
  QWidget* summary_ = nullptr;
  QWidget* formula_ = nullptr;
  QScrollArea* rowScroll_ = nullptr;
  std::map<std::string, ZelvoraWorkspaceButton*> options_;
  std::map<std::string, QWidget*> outlines_;
  WorkspaceToolError* errorLine_ = nullptr;
  ZelvoraWorkspaceButton* save_ = nullptr;
  ZelvoraWorkspaceButton* cancel_ = nullptr;
};
