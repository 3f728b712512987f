#pragma once
// A panel's label of plain text. While it shows one line the way a label shows it by default (no
// wrapping, frame, picture, selection, shortcut or other alignment), it draws that line from a
// layout kept while its text and font stay, instead of laying the text out at every paint; it is
// drawn as a label is, to the pixel. Anything else it draws as a label. Drawn ahead, it lays its
// line out and draws it once where nobody sees it.

#include "ChainPanels/ChainPanelLine.hpp"
#include "Kit/ZelvoraPaintsAhead.hpp"

#include <QLabel>

class ChainPanelLabel : public QLabel, public ZelvoraPaintsAhead {
 public:
  using QLabel::QLabel;

  // While it draws one line of its own: that line laid out and drawn.
  bool paintsAhead() const override { return drawsOneLine(); }
  void paintAhead(QPainter& painter) override;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool drawsOneLine() const;
  void drawLine(QPainter& painter);

  ChainPanelLine line_;
};
