#include "Math/ZelvoraMathRenderedLabel.hpp"

#include "Math/ZelvoraMathSpeech.hpp"

#include <cmath>

#include <QAccessibleWidget>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QString>

#include "Kit/ZelvoraFreedMemory.hpp"
#include "Math/ZelvoraMathExactCopyButton.hpp"
#include "Math/ZelvoraMathInteractionRegions.hpp"
#include "Math/ZelvoraMathInteractionViews.hpp"
#include "Math/ZelvoraMathPreparedFormula.hpp"
#include "Math/ZelvoraMathTypography.hpp"

namespace {

// A label that stands for its formula reads as static text: the formula in words, valued by its
// LaTeX.
// Qt keeps the first interface it makes for a widget, so this one answers from the label's
// current state: while copy buttons stand for the values it is a plain container of them. It reads
// the label only while the widget is still one (not while a window's ~QWidget hides it).
class RenderedLabelAccessible : public QAccessibleWidget {
 public:
  explicit RenderedLabelAccessible(ZelvoraMathRenderedLabel* label) : QAccessibleWidget(label) {}
  QAccessible::Role role() const override {
    return label() && label()->isAccessibilityElement() ? QAccessible::StaticText : QAccessibleWidget::role();
  }
  QString text(QAccessible::Text text) const override {
    if (text == QAccessible::Value) return label() ? label()->accessibleDescription() : QString();
    return QAccessibleWidget::text(text);
  }

 private:
  ZelvoraMathRenderedLabel* label() const { return dynamic_cast<ZelvoraMathRenderedLabel*>(object()); }
};

QAccessibleInterface* renderedLabelAccessible(const QString&, QObject* object) {
  auto* label = dynamic_cast<ZelvoraMathRenderedLabel*>(object);
  return label != nullptr ? new RenderedLabelAccessible(label) : nullptr;
}

}  // namespace

ZelvoraMathRenderedLabel::ZelvoraMathRenderedLabel(QWidget* parent)
    : MTMathUILabel(parent),
      interactionViews_(new ZelvoraMathInteractionViews(*this, [this](const ZelvoraMathExactCopyButton& button) {
        copyValue(button);
      })) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(renderedLabelAccessible);
    return true;
  }();
  (void)factoryInstalled;
  setFocusPolicy(Qt::NoFocus);
}

ZelvoraMathRenderedLabel::~ZelvoraMathRenderedLabel() {
  // The typeset tree and the list of a large formula (a 196-state matrix) are hundreds of thousands
  // of blocks: freed here, they took most of the turn that closes the matrix panel. A small
  // formula's are freed at once, as a thread freeing them would contend for the heap with the
  // main thread building the next view.
  if (!latex() || latex()->size() < largeFormulaLength) return;
  ZelvoraFreedMemory::releaseSoon(displayList());
  ZelvoraFreedMemory::releaseSoon(mathList());
}

void ZelvoraMathRenderedLabel::configure(const std::shared_ptr<ZelvoraMathPreparedFormula>& entry,
                                         OnExactCopy onExactCopy, OnError onError) {
  onExactCopy_ = std::move(onExactCopy);
  if (entry_ && entry_->request() == entry->request()) return;
  const ZelvoraMathDisplayMetrics::Request& request = entry->request();
  const bool alreadyTypeset = preparedRequest_ == request;
  preparedRequest_.emplace(request);
  entry_ = entry;
  setDisplayErrorInline(true);
  setRetainsTypesetLayout(true);
  if (!alreadyTypeset) {
    const std::unique_ptr<ZelvoraMathRenderedLabel> prepared = entry->takePreparedLabel();
    if (!entry->error() && prepared) {
      adoptTypesetLayoutFromLabel(*prepared);
    } else {
      ZelvoraMathTypography::configure(*this, request.pointSize(), request.displayMode);
      if (entry->mathList()) {
        setMathList(entry->mathList()->copy());
      } else {
        setLatex(QString::fromStdString(request.latex).toStdU16String());
      }
    }
  }
  // The ink is fixed for the key: another appearance comes as another key.
  setTextColor(entry->ink());
  removeInteractionViews();
  if (request.presentation) {
    // Whether copy buttons stand for the formula's values is known once it is laid out: its words,
    // tens of milliseconds for a large matrix, are made then, and only when they are heard.
    accessibilityPending_ = true;
    accessibilityElement_ = true;
    setAccessibleName(QString());
    setAccessibleDescription(QString());
  } else {
    setAccessibilityElement(true);
  }
  invalidateIntrinsicContentSize();
  setNeedsLayout();
  // The callback may configure the label's owner again, which can let go of its function and of
  // the entry: both are held here until it returns.
  if (const auto shownEntry = entry; shownEntry->error() && onError) onError(*shownEntry->error());
}

void ZelvoraMathRenderedLabel::copyValue(const ZelvoraMathExactCopyButton& sender) const {
  // A copy, since the callback may configure the label again and replace its own function.
  const OnExactCopy onExactCopy = onExactCopy_;
  if (onExactCopy) onExactCopy(sender.exact());
}

void ZelvoraMathRenderedLabel::setPresentationFrame(QSizeF size, double scale) {
  frameSize_ = size;
  scale_ = scale;
  resize(static_cast<int>(std::ceil(size.width() * scale)), static_cast<int>(std::ceil(size.height() * scale)));
  setNeedsLayout();
}

QSizeF ZelvoraMathRenderedLabel::boundsSize() const { return frameSize_ ? *frameSize_ : MTMathUILabel::boundsSize(); }

QSizeF ZelvoraMathRenderedLabel::intrinsicContentSize() const {
  return entry_ ? entry_->size() : MTMathUILabel::intrinsicContentSize();
}

void ZelvoraMathRenderedLabel::layout() {
  MTMathUILabel::layout();
  if (!entry_ || !entry_->request().presentation || !displayList()) {
    if (accessibilityPending_) setAccessibilityElement(true);
    return;
  }
  auto regions = ZelvoraMathInteractionRegions::make(*displayList(), *entry_->request().presentation);
  std::vector<QRectF> rects;
  for (const auto& region : regions) rects.push_back(region.rect);
  if (interactionViews_->regionCount() != regions.size()) {
    interactionViews_->reset(std::move(regions), entry_->request().enablesExactCopy);
    setAccessibilityElement(!interactionViews_->anyButton());
    lastRegions_.clear();
  } else if (accessibilityPending_) {
    setAccessibilityElement(!interactionViews_->anyButton());
  }
  // Regions are in the tree's space (y up); child frames are y-down and scaled with the drawing,
  // so a new height or scale moves the views as new rectangles do.
  const double height = boundsSize().height();
  const QPointF placement(height, scale_);
  if (rects != lastRegions_ || placement != lastPlacement_) {
    lastPlacement_ = placement;
    std::vector<QRect> frames;
    frames.reserve(rects.size());
    for (const QRectF& r : rects)
      frames.push_back(
          QRectF(r.x() * scale_, (height - r.y() - r.height()) * scale_, r.width() * scale_, r.height() * scale_).toAlignedRect());
    lastRegions_ = std::move(rects);
    interactionViews_->place(std::move(frames));
  }
}

void ZelvoraMathRenderedLabel::paintEvent(QPaintEvent* event) {
  layoutSubtreeIfNeeded();
  QPainter painter(this);
  // The tree draws what meets the clip: a large matrix costs what is exposed.
  painter.setClipRegion(event->region());
  if (!drawKept(painter, event->region())) drawFormula(painter);
}

void ZelvoraMathRenderedLabel::drawFormula(QPainter& painter) {
  if (!displayList()) return;
  ++formulaDrawings_;
  painter.save();
  painter.scale(scale_, scale_);
  drawDisplay(painter);
  painter.restore();
}

bool ZelvoraMathRenderedLabel::drawKept(QPainter& painter, const QRegion& region) {
  // A drawing that no longer shows the label goes at once, whatever this paint does (a new scale
  // or frame lays the label out again, which starts another generation).
  if (kept_ && kept_->generation != drawingGeneration()) kept_.reset();
  // Only a long formula is worth its picture; a vector picture (an inline image, an export)
  // records the outlines themselves.
  if (!displayList() || !entry_ || entry_->request().latex.size() < keptDrawingLength || painter.paintEngine() == nullptr ||
      painter.paintEngine()->type() != QPaintEngine::Raster)
    return false;
  // The kept pixels are the ones drawing would give only where the label's points fall on whole
  // device pixels, at a whole number of them per point: drawn at a fraction of a pixel away, the
  // outlines would be sampled elsewhere.
  const QTransform device = painter.deviceTransform();
  const qreal ratio = device.m11();
  const auto whole = [](qreal value) { return value == std::round(value); };
  if (device.type() > QTransform::TxScale || device.m22() != ratio || ratio < 1 || !whole(ratio) || !whole(device.dx()) ||
      !whole(device.dy()))
    return false;
  const QRect asked = region.boundingRect() & rect();
  if (asked.isEmpty()) return true;
  if (!kept_ || kept_->image.devicePixelRatio() != ratio || !kept_->area.contains(asked)) {
    // What is in sight is kept, not the whole of a large formula; a strip a scroll uncovers is
    // drawn as it is rather than the whole sight again.
    const QRect sight = visibleRegion().boundingRect() & rect();
    if (2 * qint64(asked.width()) * asked.height() < qint64(sight.width()) * sight.height()) return false;
    const QRect area = asked | sight;
    // Beyond a screenful or so, the memory is not worth it.
    if (qint64(area.width()) * area.height() * ratio * ratio > qint64(16) * 1024 * 1024) return false;
    QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
      QPainter drawn(&image);
      drawn.translate(-area.topLeft());
      // Only the glyphs that meet the clip are drawn.
      drawn.setClipRect(area);
      drawFormula(drawn);
    }
    kept_ = KeptDrawing{std::move(image), area, drawingGeneration()};
  }
  ++keptDrawingPaints_;
  painter.drawImage(kept_->area.topLeft(), kept_->image);
  return true;
}

void ZelvoraMathRenderedLabel::hideEvent(QHideEvent* event) {
  MTMathUILabel::hideEvent(event);
  kept_.reset();
}

const std::vector<QWidget*>& ZelvoraMathRenderedLabel::interactionViews() const { return interactionViews_->views(); }

std::size_t ZelvoraMathRenderedLabel::interactionRegionCount() const { return interactionViews_->regionCount(); }

void ZelvoraMathRenderedLabel::removeInteractionViews() {
  interactionViews_->clear();
  lastRegions_.clear();
}

void ZelvoraMathRenderedLabel::setSpokenNames(QStringList rows, QStringList columns) {
  if (rows == spokenRows_ && columns == spokenColumns_) return;
  spokenRows_ = std::move(rows);
  spokenColumns_ = std::move(columns);
  if (accessibilityElement_ && !accessibilityPending_) setAccessibilityElement(true);
}

void ZelvoraMathRenderedLabel::setAccessibilityElement(bool element) {
  accessibilityPending_ = false;
  accessibilityElement_ = element;
  const auto& latex = entry_ ? entry_->request().latex : std::string();
  // A listener hears the formula said in words; its LaTeX stays its description and value.
  const QString spoken =
      !element ? QString() : entry_ ? entry_->spoken(spokenRows_, spokenColumns_) : ZelvoraMathSpeech::spoken(latex, spokenRows_, spokenColumns_);
  setAccessibleName(element ? (spoken.isEmpty() ? QStringLiteral("Math formula") : spoken) : QString());
  setAccessibleDescription(element ? QString::fromStdString(latex) : QString());
}
