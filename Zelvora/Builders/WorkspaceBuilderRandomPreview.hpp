#pragma once
// A builder's picture of a random graph family: the host's drawing laid out once, its candidate
// edges appearing and vanishing in the order of their sampled thresholds as the cycle's level
// sweeps, about 30 times a second while the host wants it to animate, the preview is on screen
// and reduced motion is off. Until it first appears every edge is drawn transparent.

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Builders/WorkspaceBuilderRandomPreviewCycle.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

class NativeChainToolMinigraphView;
struct NativeChainToolMinigraph;

class WorkspaceBuilderRandomPreview : public QWidget {
 public:
  struct Fields {
    ChainCanvasSnapshot snapshot;
    std::vector<WorkspaceBuilderPreviewCandidate> candidates;
    // The host's wish that the preview animate.
    bool active = false;
    bool reducedMotion = false;
    bool dark = false;
  };

  WorkspaceBuilderRandomPreview(Fields fields, std::shared_ptr<ZelvoraFrameClock> clock,
                                WorkspaceBuilderRandomPreviewCycle::Random random, QWidget* parent = nullptr);
  ~WorkspaceBuilderRandomPreview() override;

  void update(Fields fields);
  const WorkspaceBuilderRandomPreviewCycle& cycle() const { return cycle_; }
  NativeChainToolMinigraphView& minigraph() const { return *minigraph_; }
  bool isAnimating() const;

  // Seconds between two refreshes.
  static constexpr double refreshInterval = 0.033;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The minigraph's inputs: the host's graph in the builder preview style, with the shown edges.
  NativeChainToolMinigraph drawing() const;
  void followAnimation();
  void tick(double mediaTime);
  std::map<std::string, double> shownOpacities() const;
  void pushOpacities();

  Fields fields_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  WorkspaceBuilderRandomPreviewCycle::Random random_;
  WorkspaceBuilderRandomPreviewCycle cycle_;
  NativeChainToolMinigraphView* minigraph_;
  std::unique_ptr<ZelvoraDisplayLink> link_;
  double last_ = 0;
};
