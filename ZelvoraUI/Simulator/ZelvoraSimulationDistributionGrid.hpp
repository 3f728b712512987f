#pragma once
// The simulator panel's table of states and their shares: a row of three headers, then a name, an
// observed and a stationary share per state. It is laid out as a grid of text lines would be (the
// name column takes what the number columns leave and ends a long name in an ellipsis; the
// numbers keep their whole width) and draws every cell itself: a chain of a few hundred states
// made, polished and showed hundreds of widgets in the turn its first observation landed. To a
// listener it is one text that reads the rows in turn.

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

#include "Kit/ZelvoraWorkspaceTextLine.hpp"

class QGridLayout;

namespace zelvora {

class ZelvoraSimulationDistributionGrid : public QWidget {
public:
  struct Styles {
    ZelvoraWorkspaceTextLineModifier header;
    ZelvoraWorkspaceTextLineModifier name;
    ZelvoraWorkspaceTextLineModifier number;
  };

  // `cells` holds three texts per row, in reading order.
  ZelvoraSimulationDistributionGrid(std::array<QString, 3> headers, std::vector<QString> cells, Styles styles, QColor color,
                                    QWidget* parent = nullptr);
  ~ZelvoraSimulationDistributionGrid() override;

  std::size_t cellCount() const;
  const QString& text(std::size_t cell) const;
  // A text changed in place: the grid is laid out again only when the cell's sizes changed, and
  // only the cell is drawn again.
  void setText(std::size_t cell, const QString& text);
  // Every text the grid shows, the headers first, in reading order.
  std::vector<QString> texts() const;
  // Where a cell is drawn, and what it shows there: its text, or as much of it as fits before an
  // ellipsis.
  QRect cellRect(std::size_t cell) const;
  QString shownText(std::size_t cell) const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  class Cell;
  enum class Kind { header, name, number };
  // The fonts and line boxes of the three styles on this widget's screen.
  struct Measures;
  const Measures& measures() const;
  // What a text of a kind asks of the layout: its whole size and the least width it gives way to.
  struct Sizes;
  Sizes sizesOf(Kind kind, const QString& text) const;

  Styles styles_;
  QColor color_;
  QGridLayout* grid_ = nullptr;
  // The headers, then the rows' cells; the layout owns them.
  std::vector<Cell*> cells_;
  mutable std::unique_ptr<Measures> measures_;
};

} // namespace zelvora
