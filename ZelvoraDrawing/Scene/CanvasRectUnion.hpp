#pragma once
// Unions of rectangles that may be absent (nothing marks nothing). Unlike QRectF::united, a
// rectangle of zero size still counts: a point extends the union to include it.

#include <QRectF>

#include <algorithm>
#include <optional>

inline void uniteRect(std::optional<QRectF>& into, const std::optional<QRectF>& more) {
  if (!more) return;
  if (!into) {
    into = more->normalized();
    return;
  }
  const QRectF a = into->normalized(), b = more->normalized();
  const double left = std::min(a.left(), b.left()), top = std::min(a.top(), b.top());
  into = QRectF(left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top);
}
