#pragma once
// Lays small widgets out like the words of a paragraph: left to right at their ideal sizes,
// wrapping before a widget that would pass the width, the widgets of a line on one text baseline,
// every line at least `lineHeight` tall. No spacing is added: spaces and punctuation belong to the
// widgets. A layout that does not wrap keeps everything on one line (a group that must stay
// together).

#include <QLayout>
#include <QList>

#include <optional>
#include <vector>

class MarkovChainAnalysisInlineLayout : public QLayout {
 public:
  // One widget measured at its ideal size: width, height and first baseline from its top.
  struct Measure {
    double width = 0;
    double height = 0;
    double baseline = 0;
  };
  struct Arrangement {
    std::vector<QPointF> positions;
    QSizeF size;
    // The baseline of the first line, from the top.
    double firstBaseline = 0;
  };

  explicit MarkovChainAnalysisInlineLayout(double lineHeight, bool wraps = true, QWidget* parent = nullptr);
  ~MarkovChainAnalysisInlineLayout() override;

  static Arrangement arrange(const std::vector<Measure>& measures, double width, double lineHeight);
  // The first text baseline of a widget at its ideal size, from its top: a line widget's own, a
  // state's group's, an inline layout's first line, otherwise a line of the widget's font centred
  // in its height.
  static double firstBaseline(const QWidget& widget);

  double lineHeight() const { return lineHeight_; }
  Arrangement arrangement(double width) const;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return wraps_; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;
  void invalidate() override;

 private:
  std::vector<Measure> measures() const;

  double lineHeight_;
  bool wraps_;
  QList<QLayoutItem*> items_;
  // The items' measures, kept until Qt invalidates the layout (an item added or taken, a widget's
  // size hint changed), as its box layouts keep theirs: one layout pass asks for the arrangement
  // at several widths, and a long flow of groups is otherwise measured again for every question.
  // A layout holding a wrapping flow, whose baseline follows its width, measures at every question.
  mutable std::optional<std::vector<Measure>> measured_;
};
