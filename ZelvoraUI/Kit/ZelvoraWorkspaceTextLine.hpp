#pragma once
// A text set on a line box snapped to the device pixels of the screen it is on, so that labels in
// neighbouring controls share their baselines exactly. One line is exactly the box high (or the
// minimum height); wrapped text keeps its own height, centred. A line that does not wrap asks for
// its whole width but can be narrowed below it, and then ends in an ellipsis, so a long name never
// widens the column it stands in. The text is drawn in the widget's foreground (window text)
// colour unless a colour is given. To accessibility it is a label reading its text.

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLineLayout.hpp"

#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

// A text style: family "Helvetica" or "Menlo", point size and weight, and an optional line height
// and minimum height.
struct ZelvoraWorkspaceTextLineModifier {
  double size = 16;
  QFont::Weight weight = QFont::Normal;
  std::optional<double> lineHeight;
  std::optional<double> minimumHeight;
  QString family = "Helvetica";

  // The font whose pixel size, on `widget`'s screen, is `size` points.
  QFont font(const QWidget& widget) const;
  ZelvoraWorkspaceTextLineBox box(double scale) const;
};

class ZelvoraWorkspaceTextLine : public QWidget {
 public:
  ZelvoraWorkspaceTextLine(const QString& text, ZelvoraWorkspaceTextLineModifier style, QWidget* parent = nullptr);
  ~ZelvoraWorkspaceTextLine() override;

  const QString& text() const { return text_; }
  void setText(const QString& text);
  const ZelvoraWorkspaceTextLineModifier& style() const { return style_; }
  void setTracking(double tracking);
  void setWordWrap(bool wrap);
  // Each line centred across the widget's width instead of starting at its left edge.
  void setCentresLines(bool centres);
  void setColor(std::optional<ZelvoraAppearanceColor> color);
  QColor textColor() const;

  // The box measured at the widget's display scale.
  ZelvoraWorkspaceTextLineBox box() const;
  // Baselines from the widget's top at its current height.
  double firstBaseline() const;
  double lastBaseline() const;

  // Lays `layout` out in `font`, wrapping at `width` or not at all, its lines at their natural
  // pitch; returns each line's baseline from the text's top.
  static std::vector<double> layOutLines(QTextLayout& layout, const QFont& font, bool wrap, double width);

  // The laid-out text: where each line's baseline goes, from the text's own top, and its size.
  struct Arrangement {
    ZelvoraWorkspaceTextChild child;
    std::vector<double> baselines;
    double top = 0;
    QSizeF size;
  };
  // Where text already laid out in `layout` in `font`, its lines' baselines `baselines`, goes in
  // `lineLayout`'s box when the bounds are `boundsHeight` high (its own height when negative).
  static Arrangement arrangeLaidOut(const QTextLayout& layout, std::vector<double> baselines, const QFont& font,
                                    const ZelvoraWorkspaceTextLineLayout& lineLayout, double boundsHeight);
  // Draws each line of `layout` with its baseline (`baselines`, from the text's top) moved to `top`
  // plus its place in `arranged`; centred across `centredIn` when given, else from the left edge.
  static void drawArranged(QPainter& painter, const QTextLayout& layout, const std::vector<double>& baselines, double top,
                           const std::vector<double>& arranged, std::optional<double> centredIn);
  // The least width a line that is not wrapped is shortened to: its ellipsis in `font`.
  static int ellipsisWidth(const QFont& font);

  QSize sizeHint() const override;
  // Wrapping text can narrow down to its widest word, a single line down to its ellipsis.
  QSize minimumSizeHint() const override;
  // What a single line shows at the widget's width: the text, or as much of it as fits before an
  // ellipsis.
  QString shownText() const;
  bool hasHeightForWidth() const override { return wrap_; }
  int heightForWidth(int width) const override;

 protected:
  virtual Arrangement arrange(double width, double boundsHeight) const;
  // The arrangement of text already laid out in `layout`, its lines' baselines `baselines`.
  Arrangement arrangeLaidOut(const QTextLayout& layout, std::vector<double> baselines, double boundsHeight) const;
  // The text's lines at `width` (unbounded without wrapping), at their natural pitch.
  std::vector<double> naturalBaselines(QTextLayout& layout, double width) const {
    return layOutLines(layout, textFont(), wrap_, width);
  }
  QFont textFont() const;

  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString text_;
  ZelvoraWorkspaceTextLineModifier style_;
  double tracking_ = 0;
  bool wrap_ = false;
  bool centresLines_ = false;
  std::optional<ZelvoraAppearanceColor> color_;
  // The last elision, kept while the text, font and width stay (a long name is laid out whole to
  // elide it).
  struct Elision {
    QFont font;
    int width = -1;
    QString shown;
  };
  mutable std::optional<Elision> elision_;
  // The last size hint and what it was laid out from.
  struct Hint {
    QString text;
    QFont font;
    double scale = 1;
    bool wraps = false;
    QSize size;
    // The minimum size, measured the first time a layout asks for it.
    std::optional<QSize> least;
  };
  mutable std::optional<Hint> hint_;
  // The width of an ellipsis in the font it was measured in: the least a line that is not wrapped
  // is shortened to, the same whatever its text.
  struct Ellipsis {
    QFont font;
    int width = 0;
  };
  mutable std::optional<Ellipsis> ellipsis_;
  // The text as last painted, laid out, and what it was laid out from.
  struct Painted {
    QString shown;
    QString text;
    QFont font;
    QSize size;
    double scale = 1;
    bool wraps = false;
    std::unique_ptr<QTextLayout> layout;
    std::vector<double> baselines;
    double top = 0;
    std::vector<double> arrangedBaselines;
  };
  std::optional<Painted> painted_;
};
