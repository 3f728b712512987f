#pragma once
// Cells three to a row, 12 points apart across and 8 down, a shorter last row centred: each cell
// spans two of six columns, and one or two columns of spacer centre a row of two or one.

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;

class MarkovChainProbabilityGrid : public QWidget {
 public:
  // The column where each cell of a row of `count` cells starts, of six.
  static std::vector<int> rowColumns(int count);

  // `cell` builds the cell of the entry at an index.
  MarkovChainProbabilityGrid(int count, const std::function<QWidget*(int index)>& cell, QWidget* parent = nullptr);

  QGridLayout* grid() const { return grid_; }

 private:
  QGridLayout* grid_;
};
