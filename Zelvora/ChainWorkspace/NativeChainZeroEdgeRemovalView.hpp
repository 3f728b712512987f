#pragma once
// The tool panel that confirms the removal of the chain's zero-probability edges: the groups'
// labels, then Remove and Cancel. Remove hands every edge id of every group, group after group,
// to the caller, which removes them and closes the panel; Cancel, the header's close button and
// Escape close it without change. The panel keeps no state.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "Tools/ChainZeroEdgeGroup.hpp"

class WorkspaceToolHeader;
class ZelvoraWorkspaceButton;

class NativeChainZeroEdgeRemovalView : public QWidget {
 public:
  static constexpr const char* title = "Remove Zero Probability Edges";

  NativeChainZeroEdgeRemovalView(std::vector<zelvora::ChainZeroEdgeGroup> groups,
                                 std::function<void(const std::vector<std::string>&)> onRemove, std::function<void()> onCancel,
                                 QWidget* parent = nullptr);

  // The edge ids Remove hands on: each group's ids in their stored order, group after group.
  static std::vector<std::string> edgeIDs(const std::vector<zelvora::ChainZeroEdgeGroup>& groups);

  WorkspaceToolHeader& header() const { return *header_; }
  ZelvoraWorkspaceButton& removeButton() const { return *remove_; }
  ZelvoraWorkspaceButton& cancelButton() const { return *cancel_; }

 private:
  void cancel() const;

  std::vector<zelvora::ChainZeroEdgeGroup> groups_;
  std::function<void(const std::vector<std::string>&)> onRemove_;
  std::function<void()> onCancel_;
  WorkspaceToolHeader* header_ = nullptr;
  ZelvoraWorkspaceButton* remove_ = nullptr;
  ZelvoraWorkspaceButton* cancel_ = nullptr;
};
