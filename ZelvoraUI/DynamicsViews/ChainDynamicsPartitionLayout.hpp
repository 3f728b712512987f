#pragma once
// Formula pieces flowed into centred lines like words of a paragraph: each piece keeps its ideal
// size, a line breaks before the piece that would pass the line width, and every line is centred.

#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QWidget;

struct ChainDynamicsPartitionLayout {
  double spacing = 4;
  // May be infinite: everything then lies on one uncentred line.
  double lineWidth = 0;

  struct Arrangement {
    QSizeF size;
    // The top-leading corner of each piece.
    std::vector<QPointF> positions;
  };

  Arrangement arrange(const std::vector<QSizeF>& sizes) const;
  QSizeF sizeThatFits(const std::vector<QWidget*>& subviews) const;
  // Places each subview at its ideal size, its corner offset from the bounds' top-left corner.
  void placeSubviews(const QRectF& bounds, const std::vector<QWidget*>& subviews) const;
};
