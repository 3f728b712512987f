#pragma once
// The measures of the on-canvas state label editor: the field that grows with its text and the
// list of matching states, placed below or above the field inside a container rectangle.

#include <QRectF>

#include <cstddef>

namespace NativeChainStateLabelLayout {

inline constexpr double fieldHeight = 24;
inline constexpr double rowHeight = 34.4;
inline constexpr double listPadding = 4;
inline constexpr double listMaximumHeight = 240;
// Between the field and the list, and between the list and the container's edges.
inline constexpr double listGap = 6;
inline constexpr double containerMargin = 12;
inline constexpr double verticalRoomMargin = 18;

// The field's width for a query `queryLength` UTF-16 units long, `digitWidth` being the width of
// "0" in the label font: room for one more character than typed, at least 4.5 digits (2.2 for a
// set of states), at most 16 digits for a single state.
double fieldWidth(std::size_t queryLength, bool isSet, double digitWidth);
// The list's height before the room around the field cuts it.
double listHeight(std::size_t count);
// The list's width: its widest row, at least 8 digits of the list font, at most the container
// less its margins, never negative.
double listWidth(double widestRow, double digitWidth, double containerWidth);
// The list's frame relative to the field's top-left corner, `field` and `container` in the same
// coordinates: below the field when it fits there, else on the side with more room, cut to that
// room, and kept `containerMargin` from the container's sides.
QRectF listFrame(const QRectF& field, const QRectF& container, double width, double height);

}  // namespace NativeChainStateLabelLayout
