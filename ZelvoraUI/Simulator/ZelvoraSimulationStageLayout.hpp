#pragma once

#include <QWidget>

#include "Simulator/ZelvoraSimulationStageDimensions.hpp"

namespace zelvora {

// The simulator stage: the graph over the transport row on the left, the side panel on the right
// and the close button in the top-right corner, placed anew on every resize and whenever a
// piece's size hint changes. It takes ownership of the four widgets and draws nothing of its own.
class ZelvoraSimulationStageLayout : public QWidget {
public:
  ZelvoraSimulationStageLayout(QWidget* graph, QWidget* transport, QWidget* panel, QWidget* close,
                               double transportHeight, QWidget* parent = nullptr);

  QWidget* graph() const { return graph_; }
  QWidget* transport() const { return transport_; }
  QWidget* panel() const { return panel_; }
  QWidget* close() const { return close_; }
  const ZelvoraSimulationStageFrames& frames() const { return frames_; }

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void place();

  QWidget* graph_;
  QWidget* transport_;
  QWidget* panel_;
  QWidget* close_;
  double transportHeight_;
  ZelvoraSimulationStageFrames frames_;
};

} // namespace zelvora
