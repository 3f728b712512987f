#pragma once
// The fixed arrangement of the graph settings panel and the colours panel; every interactive
// piece is the caller's widget.

#include <QColor>
#include <QLabel>
#include <QWidget>

// The bold label heading a settings row: Helvetica 15.2 bold in secondary ink, never cut.
class ZelvoraWorkspaceSettingsLabel : public QLabel {
 public:
  explicit ZelvoraWorkspaceSettingsLabel(const QString& text, QWidget* parent = nullptr);
  // The label's words on one line when they fit `width`, else broken between words over as few
  // lines as fit it (a word longer than the width keeps a line of its own).
  void fitInto(double width);
  const QString& caption() const { return caption_; }

 private:
  QString caption_;
};

class ZelvoraWorkspaceSettingsContent : public QWidget {
 public:
  struct Parts {
    QWidget* header = nullptr;
    QWidget* angleInput = nullptr;
    QWidget* angleEquation = nullptr;
    QWidget* polarChoice = nullptr;
    QWidget* curveSlider = nullptr;
    QWidget* curveValue = nullptr;
    QWidget* frameChoice = nullptr;
    QWidget* autoFitChoice = nullptr;
  };

  // The polar choice is shown only for a polar chain. `width` is the column's width: the angle
  // row keeps its equation whole within it, breaking its label over two lines when the equation
  // leaves it too little room.
  ZelvoraWorkspaceSettingsContent(bool isPolar, Parts parts, double width, QWidget* parent = nullptr);
  // The entries of the column, top to bottom.
  QList<QWidget*> entries() const;
};

class ZelvoraWorkspaceColorsContent : public QWidget {
 public:
  ZelvoraWorkspaceColorsContent(QWidget* header, QWidget* rows, QWidget* reset, QWidget* parent = nullptr);
};

// One colour: "label:" in a fixed-width column, the caller's field, and a 16-point swatch.
class ZelvoraWorkspaceColorRow : public QWidget {
 public:
  ZelvoraWorkspaceColorRow(const QString& label, QColor color, double labelWidth, QWidget* field, QWidget* parent = nullptr);
  void setColor(QColor color);
  QWidget* swatch() const { return swatch_; }

 private:
  QWidget* swatch_;
};
