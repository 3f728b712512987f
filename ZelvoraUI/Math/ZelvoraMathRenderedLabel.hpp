#pragma once
// The label that shows one prepared formula: the engine's math label taking over the layout the
// formula was typeset with, drawn in the fixed ink of the formula's theme, reporting a parse error
// once per formula, with an invisible copy button (or a tooltip-only view) over each exact value
// that can be seen (ZelvoraMathInteractionViews). It never takes keyboard focus itself; its copy
// buttons do.
//
// A formula is drawn as filled glyph outlines, which for a large matrix is most of the time a
// panel takes to draw. So a label of a long formula keeps what it last drew of itself in sight,
// in device pixels, and draws that again while the formula, its layout and its scale stay and the
// paint's pixels fall on the kept ones; a strip uncovered by a scroll, and a vector picture, are
// drawn from the formula.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QStringList>

#include "Math/ZelvoraMathDisplayRequest.hpp"
#include "Widgets/MTMathUILabel.hpp"

class ZelvoraMathExactCopyButton;
class ZelvoraMathInteractionViews;
class ZelvoraMathPreparedFormula;

class ZelvoraMathRenderedLabel : public MTMathUILabel {
 public:
  using OnExactCopy = std::function<void(const std::string&)>;
  using OnError = std::function<void(const std::string&)>;
  // The length of LaTeX from which a deleted label lets its typesetting go off the main thread.
  static constexpr std::size_t largeFormulaLength = 4096;
  // The length of LaTeX from which a label keeps its drawing (a line of a few hundred states'
  // names takes as long to fill as a screenful of a matrix).
  static constexpr std::size_t keptDrawingLength = 512;

  explicit ZelvoraMathRenderedLabel(QWidget* parent = nullptr);
  ~ZelvoraMathRenderedLabel() override;

  // Installs a prepared formula. A label that shows the same key already keeps everything (and
  // does not report the error again); a label prepared for the key keeps its typesetting; any
  // other adopts the formula's prepared label, or typesets a copy of its math list.
  void configure(const std::shared_ptr<ZelvoraMathPreparedFormula>& entry, OnExactCopy onExactCopy,
                 OnError onError);
  // The action of the copy buttons: hands the button's exact text to the callback, when there is one.
  void copyValue(const ZelvoraMathExactCopyButton& sender) const;

  const std::shared_ptr<ZelvoraMathPreparedFormula>& entry() const { return entry_; }
  const OnExactCopy& onExactCopy() const { return onExactCopy_; }
  void setOnExactCopy(OnExactCopy onExactCopy) { onExactCopy_ = std::move(onExactCopy); }
  const std::optional<ZelvoraMathDisplayMetrics::Request>& preparedRequest() const { return preparedRequest_; }
  void setPreparedRequest(const ZelvoraMathDisplayMetrics::Request& request) { preparedRequest_.emplace(request); }
  // The views over the exact values there are now, in region order: those of the values the
  // label's ancestors show, and a margin around them.
  const std::vector<QWidget*>& interactionViews() const;
  // How many exact values the formula has a region for.
  std::size_t interactionRegionCount() const;
  const std::vector<QRectF>& lastRegions() const { return lastRegions_; }
  // The formula in words with the LaTeX as value, unless copy buttons stand for the formula's
  // values.
  bool isAccessibilityElement() const { return accessibilityElement_; }
  // The names of a matrix's rows and columns, in order, which its words say each entry after.
  void setSpokenNames(QStringList rows, QStringList columns);

  // The formula's exact size, drawn scaled by the factor: the widget takes the scaled size
  // rounded up to whole points, the tree is placed in the unscaled size.
  void setPresentationFrame(QSizeF size, double scale = 1);
  double presentationScale() const { return scale_; }
  // How many times the label drew its formula, and how many paints it answered from its kept drawing.
  int formulaDrawings() const { return formulaDrawings_; }
  int keptDrawingPaints() const { return keptDrawingPaints_; }

  QSizeF intrinsicContentSize() const override;
  void layout() override;

 protected:
  QSizeF boundsSize() const override;
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct KeptDrawing {
    QImage image;
    // In the label's points.
    QRect area;
    std::uint64_t generation = 0;
  };
  // Draws `region` from the kept drawing, kept anew when it no longer shows it; false where the
  // painter cannot take it and the formula is to be drawn as it is.
  bool drawKept(QPainter& painter, const QRegion& region);
  void drawFormula(QPainter& painter);
  void removeInteractionViews();
  void setAccessibilityElement(bool element);

  OnExactCopy onExactCopy_;
  std::shared_ptr<ZelvoraMathPreparedFormula> entry_;
  std::optional<ZelvoraMathDisplayMetrics::Request> preparedRequest_;
  ZelvoraMathInteractionViews* interactionViews_;
  std::vector<QRectF> lastRegions_;
  QPointF lastPlacement_;  // the bounds height and the scale the views were placed for
  bool accessibilityElement_ = false;
  // The label's words wait for its layout, which tells whether copy buttons stand for its values.
  bool accessibilityPending_ = false;
  QStringList spokenRows_;
  QStringList spokenColumns_;
  std::optional<QSizeF> frameSize_;
  double scale_ = 1;
  std::optional<KeptDrawing> kept_;
  int formulaDrawings_ = 0;
  int keptDrawingPaints_ = 0;
};
