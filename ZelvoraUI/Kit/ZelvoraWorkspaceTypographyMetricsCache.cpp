/*
 * Resolves a font's metrics once per key and answers later lookups from a table shared by the
 * whole process. A miss measures the face that serves the family, then aligns the result to the
 * pixel scale under the requested family's name.
 */
#include "Kit/ZelvoraWorkspaceTypographyMetricsCache.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Text/WorkspaceFontMetrics.hpp"

#include <QHash>

#include <cmath>

namespace ZelvoraWorkspaceTypographyMetricsCache {

// Stands in the namespace of Key so that QHash finds it by argument-dependent lookup.
size_t qHash(const Key& key, size_t seed = 0) {
  return qHashMulti(seed, key.family, key.size, int(key.weight), key.scale);
}

namespace {

constexpr qsizetype capacity = 256;

QHash<Key, Metrics>& table() {
  static QHash<Key, Metrics> metrics;
  return metrics;
}

}  // namespace

bool usesBoldFace(QFont::Weight weight) { return weight >= QFont::DemiBold; }

Metrics lookup(const QString& family, double size, QFont::Weight weight, double scale) {
  Key key{family, size, weight, scale};
  auto& metrics = table();
  if (auto found = metrics.constFind(key); found != metrics.cend()) return *found;
  zelvoraInstallFontSubstitutions();
  const WorkspaceFontMetrics resolved = WorkspaceFontMetrics::named(family, size, usesBoldFace(weight));
  // The Helvetica ascent rule follows the family asked for, whatever face serves it.
  const WorkspaceFontMetrics requested(family, resolved.size, resolved.rawAscent, resolved.rawDescent, resolved.leading);
  const auto aligned = requested.pixelAligned(scale);
  // The native pitch rounds each part by itself: 11.4, 3.4 and 0.4 give 11 + 3 + 0 = 14, where
  // their sum, 15.2, would give 15.
  const Metrics entry{aligned.ascent, aligned.descent, aligned.leading,
                      std::round(resolved.rawAscent) + std::round(resolved.rawDescent) + std::round(resolved.leading)};
  if (metrics.size() >= capacity) metrics.clear();
  metrics.insert(std::move(key), entry);
  return entry;
}

std::size_t count() { return std::size_t(table().size()); }
bool contains(const Key& key) { return table().contains(key); }

}  // namespace ZelvoraWorkspaceTypographyMetricsCache
