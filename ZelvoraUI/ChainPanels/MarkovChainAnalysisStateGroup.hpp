#pragma once
// One state of a single class's flowing sentence: the state's target between the punctuation that
// goes with it ("{" before the first state, ", " after every state but the last, "}" after the
// last), kept together on one line and aligned on one text baseline, as a group of three words
// would be. The group draws its punctuation itself: as labels of their own, the two pieces of
// punctuation of each state doubled the widgets of the sentence, and at a few hundred states
// every repaint of the card walked and drew hundreds of them.

#include "ChainPanels/ChainPanelLine.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class MarkovChainAnalysisStateGroup : public QWidget {
 public:
  // The group takes `font` before it takes the target, so the target joins it in its font.
  MarkovChainAnalysisStateGroup(const QFont& font, QString leading, QWidget* target, QString trailing, QWidget* parent = nullptr);

  const QString& leading() const { return leading_; }
  const QString& trailing() const { return trailing_; }
  QWidget* target() const { return target_.data(); }
  // The text baseline of the group's line, from its top.
  double firstBaseline() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Where the leading text, the target and the trailing text go, each at its ideal size.
  struct Placement {
    // The punctuation as drawn, without the trailing space kept as a margin.
    ChainPanelLine leadingLine;
    ChainPanelLine trailingLine;
    QRect leading;
    QRect target;
    QRect trailing;
    double baseline = 0;
    QSize size;
  };
  // A piece of punctuation measured as a label of it would be: a trailing space is kept as a
  // margin, since a label's ideal width leaves trailing spaces out.
  struct Piece {
    QString drawn;
    QSize size;
    double baseline = 0;
  };
  Piece piece(const QString& text) const;
  const Placement& placement() const;
  void placeTarget();

  QString leading_;
  QString trailing_;
  QPointer<QWidget> target_;
  mutable std::optional<Placement> placement_;
};
