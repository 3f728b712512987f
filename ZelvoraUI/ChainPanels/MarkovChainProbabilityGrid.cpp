/*
 * Fills rows of three cells in order and centres a shorter last row, by giving each cell two of
 * six columns.
 */
#include "ChainPanels/MarkovChainProbabilityGrid.hpp"

#include <QGridLayout>

#include <algorithm>

// The starting column of each cell in a row: two cells start at 1 and 3, leaving columns 0 and 5
// free on either side.
std::vector<int> MarkovChainProbabilityGrid::rowColumns(int count) {
  switch (count) {
    case 3:
      return {0, 2, 4};
    case 2:
      return {1, 3};
    case 1:
      return {2};
    default:
      return {};
  }
}

MarkovChainProbabilityGrid::MarkovChainProbabilityGrid(int count, const std::function<QWidget*(int index)>& cell, QWidget* parent)
    : QWidget(parent), grid_(new QGridLayout(this)) {
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(12);
  grid_->setVerticalSpacing(8);
  // Six equal columns, so a spacer column is as wide as half a cell.
  for (int column = 0; column < 6; ++column) grid_->setColumnStretch(column, 1);
  // With a count of 5, cell 4 lands in row 1 at column 3.
  for (int start = 0; start < count; start += 3) {
    const int inRow = std::min(3, count - start);
    const std::vector<int> columns = rowColumns(inRow);
    for (int i = 0; i < inRow; ++i) grid_->addWidget(cell(start + i), start / 3, columns[std::size_t(i)], 1, 2, Qt::AlignCenter);
  }
}
