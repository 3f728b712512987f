#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

#include "Simulator/ZelvoraSimulationStageDimensions.hpp"

namespace zelvora {

// The simulator stage: the graph over the transport row on the left, the side panel on the right
// and the close button in the top-right corner, placed anew on every resize and whenever a
// piece's size hint changes. It takes ownership of the four widgets and draws nothing of its own.
class ZelvoraSimulationStageLayout : public QWidget {
public:
  // Where the graph goes for its frame; none puts it in the frame.
  using GraphRect = std::function<QRect(const QRect& frame)>;

  ZelvoraSimulationStageLayout(QWidget* graph, QWidget* transport, QWidget* panel, QWidget* close,
                               double transportHeight, GraphRect graphRect = {}, QWidget* parent = nullptr);

  QWidget* graph() const { return graph_; }
  // An empty widget in the graph's frame, which the graph may reach past.
  QWidget* graphFrame() const { return graphFrame_; }
  QWidget* transport() const { return transport_; }
  QWidget* panel() const { return panel_; }
  QWidget* close() const { return close_; }
  const ZelvoraSimulationStageFrames& frames() const { return frames_; }

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void place();

  QWidget* graphFrame_;
  QWidget* graph_;
  QWidget* transport_;
  QWidget* panel_;
  QWidget* close_;
  double transportHeight_;
  GraphRect graphRect_;
  ZelvoraSimulationStageFrames frames_;
};

} // namespace zelvora
