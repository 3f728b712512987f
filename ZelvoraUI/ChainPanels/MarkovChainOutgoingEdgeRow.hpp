#pragma once
// One outgoing edge in the node inspector: the destination taking the remaining width, the weight
// field 68 wide, the routing control 20 by 20; a warning icon sits just before the weight while
// the edge's straight routing is obstructed.

#include <QWidget>

#include <functional>

class ZelvoraWorkspaceAssetIcon;

class MarkovChainOutgoingEdgeRow : public QWidget {
 public:
  MarkovChainOutgoingEdgeRow(bool straightObstructed, const std::function<QWidget*()>& destination,
                             const std::function<QWidget*()>& weight, const std::function<QWidget*()>& routing,
                             QWidget* parent = nullptr);

  ZelvoraWorkspaceAssetIcon* warning() const { return warning_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* weight_;
  ZelvoraWorkspaceAssetIcon* warning_ = nullptr;
};
