#include "Kit/ZelvoraWorkspaceToastStack.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspaceToastLayout.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double horizontalPadding = 13, verticalPadding = 11, markSize = 18, markSpacing = 10, lineHeight = 21.344;

double textWidth(const ZelvoraWorkspaceToast& toast, double cardWidth) {
  const double mark = toast.kind == ZelvoraWorkspaceToast::Kind::info ? 0 : markSize + markSpacing;
  return std::max(cardWidth - 2 * horizontalPadding - mark, 1.0);
}

}  // namespace

ZelvoraWorkspaceToastStack::ZelvoraWorkspaceToastStack(ZelvoraWorkspaceToastCenter& center, QWidget* parent)
    : QWidget(parent), center_(center) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  subscription_ = center_.items.subscribe([this](const std::vector<ZelvoraWorkspaceToast>&) { update(); });
}

void ZelvoraWorkspaceToastStack::setControlsWidths(double leading, double trailing) {
  leadingControlsWidth_ = leading;
  trailingControlsWidth_ = trailing;
  update();
}

double ZelvoraWorkspaceToastStack::cardHeight(const ZelvoraWorkspaceToast& toast, double width) const {
  const QFontMetricsF metrics(ZelvoraPalette::font(14.72));
  const QRectF text = metrics.boundingRect(QRectF(0, 0, textWidth(toast, width), 1e6), Qt::TextWordWrap, toast.message);
  const double lines = std::max(1.0, std::round(text.height() / metrics.lineSpacing()));
  return std::max(lines * lineHeight, toast.kind == ZelvoraWorkspaceToast::Kind::info ? 0.0 : markSize) + 2 * verticalPadding;
}

std::vector<QRectF> ZelvoraWorkspaceToastStack::cardRects() const {
  const double inset = ZelvoraWorkspaceToastLayout::inset(width(), leadingControlsWidth_, trailingControlsWidth_);
  const double column = ZelvoraWorkspaceToastLayout::columnWidth(width(), inset);
  std::vector<QRectF> rects;
  double y = 12;
  bool first = true;
  for (const auto& toast : *center_.items) {
    if (toast.exiting) continue;  // an exiting toast's slot has closed
    if (!first) y += 10;
    first = false;
    const double cardWidth = ZelvoraWorkspaceToastLayout::cardWidth(toast, column);
    const double height = cardHeight(toast, cardWidth);
    rects.emplace_back(inset + (column - cardWidth) / 2, y, cardWidth, height);
    y += height;
  }
  return rects;
}

void ZelvoraWorkspaceToastStack::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto rects = cardRects();
  std::size_t index = 0;
  for (const auto& toast : *center_.items) {
    if (toast.exiting) continue;
    const QRectF card = rects[index++];
    QPainterPath shape;
    shape.addRoundedRect(card, 6, 6);
    painter.fillPath(shape.translated(0, 4), QColor(15, 18, 24, 30));
    painter.fillPath(shape, ZelvoraPalette::surface().resolve(this));
    painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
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
    if (toast.kind != ZelvoraWorkspaceToast::Kind::info) textLeft += markSize + markSpacing;
    painter.setFont(ZelvoraPalette::font(14.72));
    painter.setPen((toast.kind == ZelvoraWorkspaceToast::Kind::info ? ZelvoraPalette::secondaryInk() : ZelvoraPalette::ink()).resolve(this));
    painter.drawText(QRectF(textLeft, card.top() + verticalPadding, textWidth(toast, card.width()), card.height() - 2 * verticalPadding),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, toast.message);
  }
}
