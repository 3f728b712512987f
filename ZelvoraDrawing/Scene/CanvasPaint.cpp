/*
 * Checks glow filters, gathers path reveals and hashes paints. Gathering and hashing both recurse
 * through a paint's children; hashing also descends into the paths of its clips, which gathering
 * leaves out. The hash draws on the same fields that equality compares, so equal paints hash alike
 * and can be found in a hashed container.
 */
#include "Scene/CanvasPaint.hpp"

#include <cmath>

#include "Scene/CanvasHash.hpp"

// An empty stage list passes, and so does a disabled filter, since `enabled` is not looked at
// here. A flood must have exactly four components, each finite but of any size.
bool CanvasPaint::Filter::isValid() const {
  if (kind != "gaussianFloodMerge" || cacheID.empty()) return false;
  if (!std::isfinite(region.x) || !std::isfinite(region.y)) return false;
  if (!std::isfinite(region.width) || !(region.width > 0) || !std::isfinite(region.height) || !(region.height > 0)) return false;
  for (const Stage& stage : stages) {
    if (!std::isfinite(stage.standardDeviation) || stage.standardDeviation < 0) return false;
    if (stage.flood.size() != 4) return false;
    for (double component : stage.flood) {
      if (!std::isfinite(component)) return false;
    }
  }
  return true;
}

std::vector<CanvasPathReveal> CanvasPaint::pathReveals() const {
  std::vector<CanvasPathReveal> reveals;
  if (reveal) reveals.push_back(*reveal);
  if (children) {
    for (const CanvasPaint& child : *children) {
      std::vector<CanvasPathReveal> inner = child.pathReveals();
      reveals.insert(reveals.end(), inner.begin(), inner.end());
    }
  }
  return reveals;
}

namespace {

// An absent list mixes in a marker and an empty one its size, 0, so the two feed the hash
// different values.
template <typename T, typename Each>
void addList(CanvasHash& h, const std::optional<std::vector<T>>& list, Each each) {
  if (!list) {
    h.mix(0x51);
    return;
  }
  h.mix(list->size());
  for (const T& element : *list) each(element);
}

}  // namespace

std::size_t hashValue(const CanvasPaint& p) {
  CanvasHash h;
  h.add(p.kind);
  addList(h, p.children, [&](const CanvasPaint& child) { h.mix(hashValue(child)); });
  h.add(p.opacity);
  addList(h, p.clips, [&](const CanvasPaint::Clip& clip) {
    h.add(clip.operation).mix(clip.paths.size());
    for (const CanvasPaint& path : clip.paths) h.mix(hashValue(path));
  });
  h.add(p.path).add(p.transform).add(p.fill).add(p.stroke).add(p.strokeWidth).add(p.fillRule).add(p.lineCap).add(p.lineJoin);
  h.add(p.miterLimit).add(p.dash).add(p.dashOffset).add(p.nonScalingStroke).add(p.fontFamily).add(p.fontSize);
  h.add(p.fontWeight).add(p.fontStyle);
  addList(h, p.glyphs, [&](const CanvasPaint::Glyph& g) { h.add(g.text).add(g.x).add(g.y).add(g.rotation); });
  h.add(p.gradientCenter).add(p.gradientRadius);
  addList(h, p.gradientStops, [&](const CanvasPaint::GradientStop& s) { h.add(s.offset).add(s.color); });
  if (p.filter) {
    const CanvasPaint::Filter& f = *p.filter;
    h.add(f.kind).add(f.cacheID).add(f.enabled).add(f.region.x).add(f.region.y).add(f.region.width).add(f.region.height);
    h.mix(f.stages.size());
    for (const auto& stage : f.stages) h.add(stage.standardDeviation).add(stage.flood);
  } else {
    h.mix(0x51);
  }
  // The reveal is hashed by its contents, not its address, because copies of a paint hold separate
  // but equal reveals.
  h.mix(p.reveal ? hashValue(*p.reveal) : 0x51);
  return h.value;
}
