#pragma once
// The three lines in the top-left corner of the graphs canvas: the self-loop count with the
// choice of how self-loops are drawn (Show / Dim / Hide, the current one bold), the visible edges
// with the graph's type, and the number of states. Rebuilt on a later turn after each change of
// the document.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"

class GraphsWorkspaceModel;

class GraphsCanvasSummary : public QWidget {
 public:
  struct Counts {
    std::int64_t selfLoops = 0;
    // Every edge, except the self-loops while they are hidden.
    std::int64_t visibleEdges = 0;
    std::int64_t states = 0;
    friend bool operator==(const Counts&, const Counts&) = default;
  };

  explicit GraphsCanvasSummary(std::shared_ptr<GraphsWorkspaceModel> model, QWidget* parent = nullptr);
  ~GraphsCanvasSummary() override;

  static Counts counts(const ChainCanvasSnapshot& snapshot);
  // Stores the self-loop display in the view preferences; nothing without them.
  static void chooseSelfLoopDisplay(GraphsWorkspaceModel& model, const std::string& option);

  void rebuild();

 private:
  std::weak_ptr<GraphsWorkspaceModel> model_;
  zelvora::Subscription changes_;
  ZelvoraCoalescedTurn redraw_{this, [this] { rebuild(); }};
  QWidget* content_ = nullptr;
};
