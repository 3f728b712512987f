#pragma once
// Pixel-aligned font metrics per (family, size, weight, scale), measured once. Main thread only;
// the table is emptied whole when it would grow past 256 entries.

#include <QFont>
#include <QString>

#include <cstddef>

namespace ZelvoraWorkspaceTypographyMetricsCache {

struct Key {
  QString family;
  double size = 0;
  QFont::Weight weight = QFont::Normal;
  double scale = 1;
  friend bool operator==(const Key&, const Key&) = default;
};

struct Metrics {
  double ascent = 0;
  double descent = 0;
  double leading = 0;
  double nativeLinePitch = 0;
  friend bool operator==(const Metrics&, const Metrics&) = default;
};

// Semibold and heavier use the bold face; everything lighter, medium included, the regular one.
bool usesBoldFace(QFont::Weight weight);
Metrics lookup(const QString& family, double size, QFont::Weight weight, double scale);
// How many styles are held, and whether one is (for tests and diagnostics).
std::size_t count();
bool contains(const Key& key);

}  // namespace ZelvoraWorkspaceTypographyMetricsCache
