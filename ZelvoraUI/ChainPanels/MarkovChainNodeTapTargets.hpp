#pragma once
// Invisible round buttons laid over a drawn chain, one on each state where the canvas draws it:
// a click inside a state's disc reports its id, and every state is an accessibility element named
// after the state, the selected one marked selected. Draws nothing itself.

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainPoint.hpp"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class MarkovChainNodeTapTargets : public QWidget {
 public:
  // One state's target: its centre and diameter in the overlay.
  struct Target {
    std::string id;
    QPointF centre;
    double diameter = 0;
  };

  MarkovChainNodeTapTargets(ChainCanvasSnapshot snapshot, ChainBounds viewport, std::optional<std::string> selectedNodeID,
                            std::function<void(const std::string&)> onNodeTap, QWidget* parent = nullptr);

  // The targets for an overlay of `size`; none when the viewport is degenerate or the size empty.
  static std::vector<Target> targets(const ChainCanvasSnapshot& snapshot, const ChainBounds& viewport, QSizeF size);
  const std::vector<QAbstractButton*>& buttons() const { return buttons_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();

  ChainCanvasSnapshot snapshot_;
  ChainBounds viewport_;
  std::optional<std::string> selectedNodeID_;
  std::function<void(const std::string&)> onNodeTap_;
  std::vector<QAbstractButton*> buttons_;
};
