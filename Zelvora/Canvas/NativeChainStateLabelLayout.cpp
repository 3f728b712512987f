/*
 * Plain arithmetic on sizes and rectangles, holding no state: the height and width functions give
 * the size a list asks for, and listFrame picks its side of the field and cuts it.
 */
#include "Canvas/NativeChainStateLabelLayout.hpp"

#include <algorithm>

namespace NativeChainStateLabelLayout {

double fieldWidth(std::size_t queryLength, bool isSet, double digitWidth) {
  double characters = std::max(static_cast<double>(queryLength) + 1, isSet ? 2.2 : 4.5);
  if (!isSet) characters = std::min(characters, 16.0);
  return digitWidth * characters;
}

double listHeight(std::size_t count) {
  return std::min(static_cast<double>(count) * rowHeight + 2 * listPadding, listMaximumHeight);
}

double listWidth(double widestRow, double digitWidth, double containerWidth) {
  return std::max(0.0, std::min(std::max(8 * digitWidth, widestRow), containerWidth - 2 * containerMargin));
}

QRectF listFrame(const QRectF& field, const QRectF& container, double width, double height) {
  const double below = std::max(0.0, container.bottom() - field.bottom() - verticalRoomMargin);
  bool above = false;
  if (below < height) {
    const double roomAbove = std::max(0.0, field.top() - container.top() - verticalRoomMargin);
    above = below < roomAbove;
    // With 82 free below, 200 above and a height of 240, the list goes above and is cut to 200.
    height = std::min(height, above ? roomAbove : below);
  }
  const double y = above ? -listGap - height : field.height() + listGap;
  // The left margin is applied last, so a list too wide for the container runs over on the right.
  const double x = std::max(container.left() + containerMargin, std::min(container.right() - containerMargin - width, field.left()));
  return {x - field.left(), y, width, height};
}

}  // namespace NativeChainStateLabelLayout
