/*
 * Draws one bar per state with positive mass along a horizontal strip and turns pointer events
 * into hover and selection callbacks. The bar geometry is recomputed from the entries and the
 * widget's width at every paint and hit test, so the two agree without a cache. The pointer does
 * not change a bar's look directly: it is reported through onHover_, and bars grow or shrink only
 * when setHoveredID is called. That call starts animations in emphasis_, which the ticker follows
 * with repaints while one is running.
 */
#include "ChainWorkspace/NativeChainStartingMassBars.hpp"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "ChainPanels/ZelvoraStartingDistributionFooter.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"

namespace {

constexpr double restingHeight = 10;
constexpr double hoveredHeight = 18;
constexpr double easeSeconds = 0.16;

}  // namespace

// The ticker takes the member clock_, because the parameter has been moved from by then; clock_
// must therefore stay declared before ticker_. The ticker's callbacks read emphasis_, so ticker_
// is declared after it and is destroyed first.
NativeChainStartingMassBars::NativeChainStartingMassBars(std::function<void(const std::string&, bool)> onHover,
                                                         std::function<void(const std::string&)> onSelect, QWidget* parent,
                                                         std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent),
      onHover_(std::move(onHover)),
      onSelect_(std::move(onSelect)),
      clock_(std::move(clock)),
      ticker_(
          clock_, [this] { update(); },
          [this](double now) {
            return std::any_of(emphasis_.begin(), emphasis_.end(), [now](const auto& entry) { return entry.second.isRunning(now); });
          }) {
  // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
}

std::vector<NativeChainStartingMassBars::Bar> NativeChainStartingMassBars::bars(const std::vector<Entry>& entries, double width,
                                                                                const std::optional<std::string>& hoveredID) {
  std::vector<Bar> made;
  // The offset is the sum of the masses so far, as a fraction of the width. On a width of 200,
  // masses 0.25, 0 and 0.75 give a bar at 0 that is 50 wide and one at 50 that is 150 wide.
  double offset = 0;
  for (const Entry& entry : entries) {
    if (entry.visualMass > 0)
      made.push_back({entry.stateId, entry.stateName, width * offset, entry.visualMass * width, hoveredID == entry.stateId});
    offset += entry.visualMass;
  }
  return made;
}

void NativeChainStartingMassBars::setEntries(std::vector<Entry> entries) {
  if (entries == entries_) return;
  entries_ = std::move(entries);
  update();
}

void NativeChainStartingMassBars::setHoveredID(std::optional<std::string> hoveredID) {
  if (hoveredID == hoveredID_) return;
  // One time serves both animations, so the old bar shrinks in step with the new one growing.
  const double now = clock_->mediaTime();
  const double seconds = ZelvoraReducedMotion::enabled() ? 0 : easeSeconds;
  const QEasingCurve easeOut(QEasingCurve::OutCubic);
  if (hoveredID_) emphasis_[*hoveredID_].animateTo(0, now, seconds, easeOut);
  hoveredID_ = std::move(hoveredID);
  if (hoveredID_) emphasis_[*hoveredID_].animateTo(1, now, seconds, easeOut);
  // Runs after both animations are set, since the ticker's predicate looks for running ones in
  // emphasis_.
  ticker_.run();
  update();
}

double NativeChainStartingMassBars::emphasis(const std::string& stateID) const {
  const auto found = emphasis_.find(stateID);
  return found == emphasis_.end() ? 0 : found->second.value(clock_->mediaTime());
}

// Interpolates between the two heights: an emphasis of 0.5 gives 10 + 8 * 0.5 = 14.
double NativeChainStartingMassBars::barHeight(const std::string& stateID) const {
  return restingHeight + (hoveredHeight - restingHeight) * emphasis(stateID);
}

void NativeChainStartingMassBars::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF strip = this->strip();
  const QColor ink = ZelvoraPalette::ink().resolve(this);
  painter.setPen(QPen(ink, 1));
  painter.setBrush(Qt::NoBrush);
  // The half-point inset puts the 1-point pen on pixel centres, inside the strip's edge.
  painter.drawRect(strip.adjusted(0.5, 0.5, -0.5, -0.5));
  // Bars may stand above and below the strip, never beside it.
  painter.setClipRect(QRectF(strip.left(), 0, strip.width(), height()));
  const QColor accent = ZelvoraPalette::accent().resolve(this);
  const QColor surface = ZelvoraPalette::surface().resolve(this);
  for (const Bar& bar : bars()) {
    const double height = barHeight(bar.stateId);
    const QRectF frame(strip.left() + bar.x, strip.center().y() - height / 2, bar.width, height);
    painter.fillRect(frame, accent);
    // The gap is taken from the bar's own right end, so a bar 50 wide shows 48 of accent; the
    // minimum keeps it from reaching into the bar before.
    painter.fillRect(QRectF(frame.right() - std::min(2.0, frame.width()), frame.top(), std::min(2.0, frame.width()), height), surface);
    QColor outline = ink;
    // The outline fades with the same emphasis that drives the height, and at 0 it is not drawn.
    outline.setAlphaF(float(outline.alphaF() * emphasis(bar.stateId)));
    if (outline.alphaF() > 0) {
      painter.setPen(QPen(outline, 1));
      painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    }
  }
}

// Ranges are half-open, so a shared edge belongs to the bar on its right. Only x counts: the
// overhang above and below a bar hits it too.
std::optional<std::string> NativeChainStartingMassBars::barAt(double x) const {
  for (const Bar& bar : bars())
    if (x >= bar.x && x < bar.x + bar.width) return bar.stateId;
  return std::nullopt;
}

QRectF NativeChainStartingMassBars::strip() const {
  const double overhang = ZelvoraStartingDistributionFooter::barOverhang;
  return QRectF(rect()).adjusted(0, overhang, 0, -overhang);
}

bool NativeChainStartingMassBars::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<std::string> id = barAt(help->pos().x());
    for (const Bar& bar : bars()) {
      if (id == bar.stateId) {
        QToolTip::showText(help->globalPos(), QString::fromStdString(bar.stateName), this);
        return true;
      }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QWidget::event(event);
}

void NativeChainStartingMassBars::setPointer(const std::optional<std::string>& stateID) {
  // Moves within one bar end here, so callbacks come only when the bar changes.
  if (stateID == pointerStateID_) return;
  const std::optional<std::string> left = pointerStateID_;
  // Stored before the callbacks run, so a callback that asks for pointerStateID() gets the new
  // state. Going from one bar to the next reports the leave first, then the enter.
  pointerStateID_ = stateID;
  if (left && onHover_) onHover_(*left, false);
  if (stateID && onHover_) onHover_(*stateID, true);
}

void NativeChainStartingMassBars::mouseMoveEvent(QMouseEvent* event) {
  setPointer(barAt(event->position().x()));
  QWidget::mouseMoveEvent(event);
}

void NativeChainStartingMassBars::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (const std::optional<std::string> id = barAt(event->position().x())) {
      if (onSelect_) onSelect_(*id);
      // A left press on a bar ends here; other presses go on to QWidget's handling.
      return;
    }
  }
  QWidget::mousePressEvent(event);
}

void NativeChainStartingMassBars::leaveEvent(QEvent* event) {
  setPointer(std::nullopt);
  QWidget::leaveEvent(event);
}
