#pragma once
// The benchmark's reference: a bare QPainter widget that draws the picture the chain canvas shows
// (grid lines, edges with their arrowheads and labels, nodes with their names) from a snapshot at
// the canvas's size and scale, every frame from scratch, with nothing cached but the edges' paths
// in graph units. It answers the same gestures as the canvas: a drag moves the node under the
// pointer, a drag elsewhere pans, the wheel zooms about the pointer; each input repaints at once.
// A walker may hop between the states, as the simulator's does.

#include <QPainterPath>
#include <QTransform>
#include <QWidget>

#include <optional>
#include <vector>

#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"

class ViewsBenchReferenceCanvas : public QWidget {
 public:
  ViewsBenchReferenceCanvas(const ChainCanvasSnapshot& snapshot, const CanvasViewport& viewport);

  // Where a node stands in the widget, at the first viewport.
  QPoint nodePoint(std::size_t index) const;
  // The walker on a state, or none.
  void setWalker(std::optional<std::size_t> node);
  std::size_t nodeCount() const { return nodes_.size(); }
  // A state's neighbours by its edges.
  const std::vector<std::size_t>& successors(std::size_t node) const { return successors_[node]; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct Node {
    QPointF center;
    QString name;
    double fontSize = 0;
  };
  struct Label {
    QString text;
    QPointF anchor;  // graph units
    QPointF offset;  // label-local graph units
    double rotation = 0;
    double fontSize = 0;
  };
  struct Edge {
    QPainterPath path;  // graph units
    QPointF tip;
    QPointF direction;
    std::vector<Label> labels;
  };

  // Graph units to the widget's pixels.
  QTransform graphToView() const { return base_ * view_; }
  std::optional<std::size_t> nodeAt(QPointF point) const;

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<std::vector<std::size_t>> successors_;
  double radius_ = 0.33;
  QTransform base_;
  QTransform view_;
  std::optional<std::size_t> dragged_;
  std::optional<QPointF> pressed_;
  QPointF dragPoint_;
  QTransform pressedView_;
  std::optional<std::size_t> walker_;
};
