/*
 * Lays out a text, a target widget and a second text as one inline unit, painting the texts itself
 * and leaving the target a real child widget. Size, baseline, target geometry and painting all
 * come from one cached placement, so they agree with each other. The cache is rebuilt when the
 * target's size hint differs from the one it was placed at, or after a font, style or layout event
 * has dropped it.
 */
#include "ChainPanels/MarkovChainAnalysisStateGroup.hpp"

#include "ChainPanels/ChainPanelLine.hpp"
#include "ChainPanels/MarkovChainAnalysisInlineLayout.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// How a label measures its text: from the top, as centring it in the measuring box would round
// its height up.
constexpr int measuredFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;

}  // namespace

// The target must not be null here, though later methods tolerate its absence. The font is set
// before the target is placed because the texts are measured with it, and reparenting gives the
// group ownership of the target.
MarkovChainAnalysisStateGroup::MarkovChainAnalysisStateGroup(const QFont& font, QString leading, QWidget* target, QString trailing,
                                                             QWidget* parent)
    : QWidget(parent), leading_(std::move(leading)), trailing_(std::move(trailing)), target_(target) {
  setFont(font);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  target_->setParent(this);
  placeTarget();
}

// A single trailing space is cut from the drawn text but kept as width: with a space advance of
// 3.4, "x " draws "x" in a box 3 pixels wider. The baseline assumes the font's line is centred in
// the box, so a box 18 high with line height 16 and ascent 12 gives 1 + 12 = 13.
MarkovChainAnalysisStateGroup::Piece MarkovChainAnalysisStateGroup::piece(const QString& text) const {
  if (text.isEmpty()) return {QString(), QSize(0, 0), 0};
  const bool spaced = text.endsWith(' ');
  const QString drawn = spaced ? text.chopped(1) : text;
  const QFontMetricsF metrics(font());
  QSize size = QFontMetrics(font()).boundingRect(QRect(0, 0, 2000, 2000), measuredFlags, drawn).size();
  if (spaced) size.rwidth() += int(std::lround(metrics.horizontalAdvance(' ')));
  return {drawn, size, (size.height() - metrics.height()) / 2 + metrics.ascent()};
}

const MarkovChainAnalysisStateGroup::Placement& MarkovChainAnalysisStateGroup::placement() const {
  // Qt tells a parent without a layout that a child's ideal size changed only while it is shown:
  // the placement is kept while the target still asks for the size it was placed at.
  const QSize target = target_ != nullptr ? target_->sizeHint() : QSize(0, 0);
  if (placement_ && placement_->target.size() == target) return *placement_;
  const Piece before = piece(leading_);
  const Piece after = piece(trailing_);
  using Layout = MarkovChainAnalysisInlineLayout;
  const Layout::Arrangement arranged =
      Layout::arrange({{double(before.size.width()), double(before.size.height()), before.baseline},
                       {double(target.width()), double(target.height()), target_ != nullptr ? Layout::firstBaseline(*target_) : 0},
                       {double(after.size.width()), double(after.size.height()), after.baseline}},
                      std::numeric_limits<double>::infinity(), 0);
  // Indices follow the order passed to the arrangement: leading text, target, trailing text.
  const auto at = [&](std::size_t i) {
    const QPointF point = arranged.positions[i];
    return QPoint(int(std::lround(point.x())), int(std::lround(point.y())));
  };
  // Positions round to the nearest pixel, but the total size rounds up, so a width of 40.2 asks
  // for 41.
  placement_ = Placement{ChainPanelLine(before.drawn, font()),
                         ChainPanelLine(after.drawn, font()),
                         QRect(at(0), before.size),
                         QRect(at(1), target),
                         QRect(at(2), after.size),
                         arranged.firstBaseline,
                         QSize(int(std::ceil(arranged.size.width())), int(std::ceil(arranged.size.height())))};
  return *placement_;
}

double MarkovChainAnalysisStateGroup::firstBaseline() const { return placement().baseline; }

QSize MarkovChainAnalysisStateGroup::sizeHint() const { return placement().size; }

void MarkovChainAnalysisStateGroup::placeTarget() {
  if (target_ != nullptr) target_->setGeometry(placement().target);
}

bool MarkovChainAnalysisStateGroup::event(QEvent* event) {
  switch (event->type()) {
    // The old size is copied first, since placing the target may replace the cached placement.
    case QEvent::Show: {
      // The target may have asked for another size while the group was hidden.
      const QSize kept = placement_ ? placement_->size : QSize();
      placeTarget();
      if (placement().size != kept) updateGeometry();
      break;
    }
    case QEvent::LayoutRequest:  // the target's ideal size changed
    case QEvent::FontChange:
    case QEvent::StyleChange:
      // The cache check compares only the target's size, so a font change that leaves it equal
      // would otherwise keep stale text measurements.
      placement_.reset();
      updateGeometry();
      placeTarget();
      update();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void MarkovChainAnalysisStateGroup::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeTarget();
}

void MarkovChainAnalysisStateGroup::paintEvent(QPaintEvent*) {
  const Placement& placed = placement();
  QPainter painter(this);
  placed.leadingLine.draw(painter, placed.leading, *this, QPalette::WindowText);
  placed.trailingLine.draw(painter, placed.trailing, *this, QPalette::WindowText);
}
