/*
 * Paints the live toasts as a column of cards and animates them in and out. The centre's list
 * drives follow(), which keeps one row of animation state per toast id; retarget() sets where a
 * row's two animations head, and the ticker repaints while they run. Card geometry is not stored:
 * cards() works it out from the list, the rows and the current time, and paintEvent() draws what
 * it returns. Text is measured and painted at the same width, so card heights match their lines.
 */
#include "Kit/ZelvoraWorkspaceToastStack.hpp"

#include "Drawing/CanvasGaussianBlur.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Kit/ZelvoraWorkspaceToastLayout.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <set>

namespace {

// Twice the horizontal padding is 26 and mark plus spacing is 28, the allowances cardWidth() adds
// in the toast layout; they have to change together.
constexpr double horizontalPadding = 13, verticalPadding = 11, markSize = 18, markSpacing = 10;
constexpr double messageSize = 14.72, lineHeight = 21.344;
constexpr double rowGap = 10, drop = 8;
// The card's shadow: sRGB 15, 18, 24 at 0.2, radius 17 (a blur radius is the Gaussian deviation,
// as for the backdrop blur behind a modal), 14 points down.
constexpr double shadowRadius = 17, shadowOffset = 14;
// How far the blurred shadow reaches past the card's shape: three deviations. So soft a shadow
// holds no detail finer than a few points: it is blurred at a quarter pixel per point, whatever
// the screen, and drawn scaled up smoothly.
constexpr double shadowMargin = 3 * shadowRadius, shadowResolution = 0.25;
const QColor shadowColor = QColor::fromRgbF(15 / 255.f, 18 / 255.f, 24 / 255.f, 0.2f);

// Undoes the card's allowances: an error card 220 wide leaves 220 - 26 - 28 = 166 for text. The
// result is at least 1, so a squeezed column still gives the layout a positive width.
double textWidth(const ZelvoraWorkspaceToast& toast, double cardWidth) {
  const double mark = toast.kind == ZelvoraWorkspaceToast::Kind::info ? 0 : markSize + markSpacing;
  return std::max(cardWidth - 2 * horizontalPadding - mark, 1.0);
}

}  // namespace

ZelvoraWorkspaceToastStack::ZelvoraWorkspaceToastStack(ZelvoraWorkspaceToastCenter& center, QWidget* parent,
                                                       std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent),
      center_(center),
      ticker_(std::move(clock), [this] { update(); },
              [this](double now) {
                for (const auto& [id, row] : rows_)
                  if (row.shown.isRunning(now) || row.slot.isRunning(now)) return true;
                return false;
              }) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  subscription_ = center_.items.subscribe([this](const std::vector<ZelvoraWorkspaceToast>& items) { follow(items); });
  // The subscription hears the toast already up at once: only those shown from now on are news.
  shownSubscription_ = center_.shown.subscribe([this](const std::optional<ZelvoraWorkspaceToast>& toast) {
    if (!subscribed_ || !toast) return;
    // Set before announcing, so that statusMessage() already prefers this toast.
    announced_ = toast->id;
    ZelvoraStatusElement::announce(*this);
  });
  subscribed_ = true;
}

// The announced toast comes first because a refreshed one keeps its old place in the list and need
// not be the last. If it is gone or exiting, the newest live one is used; with none, the text is
// empty.
QString ZelvoraWorkspaceToastStack::statusMessage() const {
  const auto& items = *center_.items;
  const auto live = [&](const ZelvoraWorkspaceToast& toast) { return !toast.exiting && !toast.message.isEmpty(); };
  for (const auto& toast : items)
    if (toast.id == announced_ && live(toast)) return toast.message;
  for (auto toast = items.rbegin(); toast != items.rend(); ++toast)
    if (live(*toast)) return toast->message;
  return {};
}

void ZelvoraWorkspaceToastStack::follow(const std::vector<ZelvoraWorkspaceToast>& items) {
  std::set<QString> live;
  for (const auto& toast : items) {
    live.insert(toast.id);
    // A known id keeps its row, so a changed message alone does not restart the animation.
    auto [row, added] = rows_.try_emplace(toast.id);
    const bool enters = isVisible() && !row->second.entered;
    // A change of exiting counts both ways: a toast shown again while it exits is animated back
    // in.
    if (added || enters || row->second.exiting != toast.exiting) {
      row->second.exiting = toast.exiting;
      row->second.entered = row->second.entered || isVisible();
      retarget(row->second);
    }
  }
  std::erase_if(rows_, [&](const auto& row) { return !live.contains(row.first); });
  update();
}

void ZelvoraWorkspaceToastStack::retarget(Row& row) {
  // A row that has not entered yet has shown 0 but slot 1: it holds its place without a card.
  const double shown = row.entered && !row.exiting ? 1 : 0;
  const double slot = row.exiting ? 0 : 1;
  if (ZelvoraReducedMotion::enabled()) {
    row.shown.jumpTo(shown);
    row.slot.jumpTo(slot);
    return;
  }
  // The centre removes the toast 180 ms after it starts to exit and follow() then drops the row,
  // so a longer exit would be cut short.
  const double seconds = row.exiting ? exitSeconds : enterSeconds;
  const double now = ticker_.now();
  row.shown.animateTo(shown, now, seconds, ZelvoraReducedMotion::easeCurve());
  row.slot.animateTo(slot, now, seconds, ZelvoraReducedMotion::easeCurve());
  ticker_.run();
}

void ZelvoraWorkspaceToastStack::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Rows are entered when they first appear on screen.
  for (auto& [id, row] : rows_) {
    // Toasts that arrived while the widget was hidden enter now; the others do not replay their
    // entry.
    if (row.entered) continue;
    row.entered = true;
    retarget(row);
  }
}

void ZelvoraWorkspaceToastStack::setControlsWidths(double leading, double trailing) {
  leadingControlsWidth_ = leading;
  trailingControlsWidth_ = trailing;
  update();
}

ZelvoraWorkspaceTextLineBox ZelvoraWorkspaceToastStack::messageBox() const {
  return ZelvoraWorkspaceTextLineBox::measure("Helvetica", lineHeight, messageSize, QFont::Normal, devicePixelRatioF());
}

double ZelvoraWorkspaceToastStack::cardHeight(const ZelvoraWorkspaceToast& toast, double width) const {
  QTextLayout layout(toast.message);
  const auto lines = ZelvoraWorkspaceTextLine::layOutLines(layout, ZelvoraPalette::font(messageSize), true, textWidth(toast, width));
  // A layout without lines counts as one. At scale 2 a box is 21.34375 high, so one line makes a
  // card 43.34375 high and two make 64.6875.
  const double text = double(std::max<std::size_t>(lines.size(), 1)) * messageBox().height;
  return std::max(text, toast.kind == ZelvoraWorkspaceToast::Kind::info ? 0.0 : markSize) + 2 * verticalPadding;
}

std::vector<ZelvoraWorkspaceToastStack::Card> ZelvoraWorkspaceToastStack::cards() const {
  const double inset = ZelvoraWorkspaceToastLayout::inset(width(), leadingControlsWidth_, trailingControlsWidth_);
  const double column = ZelvoraWorkspaceToastLayout::columnWidth(width(), inset);
  const double now = ticker_.now();
  std::vector<Card> cards;
  double y = 12;
  bool first = true;
  for (const auto& toast : *center_.items) {
    const auto row = rows_.find(toast.id);
    // The card rises into place as this grows: at 0.25 it still hangs 6 points low. At 0 there is
    // no card, but the row takes its room.
    const double shown = row == rows_.end() ? 0 : row->second.shown.value(now);
    const double slot = row == rows_.end() ? 1 : row->second.slot.value(now);
    if (!first) y += rowGap * slot;
    first = false;
    const double cardWidth = ZelvoraWorkspaceToastLayout::cardWidth(toast, column);
    const double height = cardHeight(toast, cardWidth);
    // The card hangs from the top of its row, which closes while the toast exits.
    if (shown > 0) cards.push_back({toast.id, QRectF(inset + (column - cardWidth) / 2, y + drop * (1 - shown), cardWidth, height), shown});
    // With the slot at 0.5, a card 44 high moves the next row down by 22 while being drawn at its
    // full height.
    y += height * slot;
  }
  return cards;
}

std::vector<QRectF> ZelvoraWorkspaceToastStack::cardRects() const {
  std::vector<QRectF> rects;
  for (const auto& card : cards()) rects.push_back(card.rect);
  return rects;
}

void ZelvoraWorkspaceToastStack::paintShadow(QPainter& painter, const QRectF& card) {
  const QSizeF extent = card.size() + QSizeF(2 * shadowMargin, 2 * shadowMargin);
  QImage& shadow = shadows_[{card.width(), card.height()}];
  if (shadow.isNull()) {
    if (shadows_.size() > 16) {  // sizes come and go with the messages; keep a few
      // Clearing destroys the entry `shadow` refers to, so the work starts over with a new lookup.
      // The map then holds one entry, so the call goes no deeper.
      shadows_.clear();
      paintShadow(painter, card);
      return;
    }
    // A card of 320 by 64 has an extent of 422 by 166, or 105.5 by 41.5 image pixels; rounding up
    // to 106 by 42 keeps the far edge.
    const QSize pixels(static_cast<int>(std::ceil(extent.width() * shadowResolution)),
                       static_cast<int>(std::ceil(extent.height() * shadowResolution)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      // The inner block ends this painter before the blur reads the image.
      QPainter shape(&image);
      shape.setRenderHint(QPainter::Antialiasing);
      shape.scale(shadowResolution, shadowResolution);
      QPainterPath path;
      path.addRoundedRect(QRectF(QPointF(shadowMargin, shadowMargin), card.size()), 6, 6);
      shape.fillPath(path, shadowColor);
    }
    shadow = CanvasGaussianBlur::blurred(image, shadowRadius * shadowResolution);
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The source is the unrounded extent, so rounding up the image does not shift or squeeze the
  // shadow. It starts 51 points left of the card and 37 above it.
  painter.drawImage(QRectF(card.topLeft() + QPointF(-shadowMargin, shadowOffset - shadowMargin), extent), shadow,
                    QRectF(QPointF(0, 0), extent * shadowResolution));
  painter.restore();
}

void ZelvoraWorkspaceToastStack::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double scale = devicePixelRatioF();
  for (const auto& card : cards()) {
    const auto toast = std::find_if(center_.items->begin(), center_.items->end(),
                                    [&](const ZelvoraWorkspaceToast& item) { return item.id == card.id; });
    if (card.opacity >= 1) {
      paintCard(painter, *toast, card.rect);
      continue;
    }
    // A fading card fades as one layer with its shadow.
    const QRect layerRect = card.rect.adjusted(-shadowMargin, -shadowMargin, shadowMargin, shadowOffset + shadowMargin)
                                .toAlignedRect();
    // Sized in device pixels, while the ratio set next lets it be painted in points, so a fading
    // card stays as sharp as a settled one.
    QImage layer(layerRect.size() * scale, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
      QPainter layerPainter(&layer);
      layerPainter.setRenderHint(QPainter::Antialiasing);
      layerPainter.translate(-layerRect.topLeft());
      paintCard(layerPainter, *toast, card.rect);
    }
    painter.setOpacity(card.opacity);
    painter.drawImage(layerRect.topLeft(), layer);
    // The same painter draws the next card, which may be opaque.
    painter.setOpacity(1);
  }
}

void ZelvoraWorkspaceToastStack::paintCard(QPainter& painter, const ZelvoraWorkspaceToast& toast, const QRectF& card) {
  paintShadow(painter, card);
  QPainterPath shape;
  shape.addRoundedRect(card, 6, 6);
  painter.fillPath(shape, ZelvoraPalette::surface().resolve(this));
  painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
  // The half-point inset keeps the 1 point stroke inside the filled shape, with the radius reduced
  // to match.
  painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
  double textLeft = card.left() + horizontalPadding;
  const QRectF mark(textLeft, card.top() + verticalPadding, markSize, markSize);
  if (toast.kind == ZelvoraWorkspaceToast::Kind::success) {
    const auto& table = ZelvoraWorkspaceAssetIcon::iconTable();
    if (auto icon = table.find("checkmark2"); icon != table.end())
      icon->second.draw(painter, mark, ZelvoraPalette::success().resolve(this));
  } else if (toast.kind == ZelvoraWorkspaceToast::Kind::error) {
    painter.setFont(ZelvoraPalette::font(16, QFont::Bold));
    painter.setPen(ZelvoraPalette::accent().resolve(this));
    painter.drawText(mark, Qt::AlignCenter, QString(QChar(0x00D7)));
  }
  // The mark's room stays even if the icon table has no checkmark, since textWidth() has already
  // taken it off.
  if (toast.kind != ZelvoraWorkspaceToast::Kind::info) textLeft += markSize + markSpacing;
  // The message is a paragraph: its baselines one snapped line box apart, the first on the box's.
  painter.setPen((toast.kind == ZelvoraWorkspaceToast::Kind::info ? ZelvoraPalette::secondaryInk() : ZelvoraPalette::ink()).resolve(this));
  QTextLayout layout(toast.message);
  const auto natural = ZelvoraWorkspaceTextLine::layOutLines(layout, ZelvoraPalette::font(messageSize), true, textWidth(toast, card.width()));
  const auto box = messageBox();
  for (int index = 0; index < layout.lineCount(); ++index) {
    const double baseline = card.top() + verticalPadding + box.baseline + index * box.height;
    // Drawing adds the line's own position in the layout, so its natural baseline is taken off
    // first: a line with natural baseline 32 wanted at 60 is drawn from 28.
    layout.lineAt(index).draw(&painter, QPointF(textLeft, baseline - natural[std::size_t(index)]));
  }
}
