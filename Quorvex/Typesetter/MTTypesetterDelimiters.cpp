// Delimiters, inner lists and glyphs built from parts.
#include <algorithm>
#include <limits>

#include "Display/MTGlyphDisplay.hpp"
#include "Display/MTInnerDisplay.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTLargeDelimiter.hpp"
#include "Support/MTComposedCharacters.hpp"
#include "Support/MTException.hpp"
#include "Typesetter/MTTypesetter.hpp"

namespace {

// Far beyond any delimiter a page can hold; it only bounds the work on a malformed font.
constexpr std::size_t kMaxExtenderRepeats = 1024;

}  // namespace

// An index past the end gives glyph 0. An index inside a composed sequence goes back to its start,
// and only the first code point there picks the glyph; combining marks after it are ignored.
std::uint16_t MTTypesetter::findGlyphForCharacterAtIndex(std::size_t index, std::u16string_view string) const {
  if (index >= string.size()) return 0;
  const auto sequence = MTComposedCharacters(string).sequenceAt(index);
  char32_t c = string[sequence.location];
  if (c >= 0xD800 && c < 0xDC00 && sequence.length > 1) {
    // Joins a surrogate pair: D835 DC65 gives 0x10000 + (0x35 << 10) + 0x65 = 0x1D465.
    c = 0x10000 + ((c - 0xD800) << 10) + (string[sequence.location + 1] - 0xDC00);
  }
  return face().glyphForCharacter(c);
}

// Splits the bounding box at the baseline. A box with y = -3 and height 10 has ascent 7 and
// descent 3; one floating at y = 2 with height 5 has ascent 7 and descent 0, not -2.
MTTypesetter::GlyphMetrics MTTypesetter::glyphMetrics(std::uint16_t glyph) const {
  const auto box = face().boundingRect(glyph);
  return {std::max(0.0, box.y + box.height), std::max(0.0, -box.y), face().advance(glyph)};
}

// Takes the first variant that reaches the height, which relies on the font listing them from
// small to large. If none does, the last one is returned, so callers must compare the metrics with
// the height to learn that it is short. A glyph without variants stands for itself.
std::uint16_t MTTypesetter::findGlyph(std::uint16_t glyph, double height, bool allowShortfall,
                                      GlyphMetrics& metrics) const {
  const auto variants = table().getVerticalVariantsForGlyph(glyph);
  std::vector<GlyphMetrics> measured;
  for (std::uint16_t variant : variants) measured.push_back(glyphMetrics(variant));
  const double tolerance = allowShortfall ? 0.03 * height : 0;
  std::size_t chosen = variants.empty() ? 0 : variants.size() - 1;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const double tall = measured[i].ascent + measured[i].descent;
    if (tall < height) continue;
    chosen = i;
    if (i > 0 && allowShortfall) {
      // A radical may come out slightly short rather than much too tall.
      const double before = measured[i - 1].ascent + measured[i - 1].descent;
      // At height 100 the tolerance is 3: a variant of 98 followed by one of 130 is kept, because
      // 130 is at least 1.3 × 98 = 127.4. Were the next one 120, the taller would win.
      if (height - before <= tolerance && tall >= 1.3 * before) chosen = i - 1;
    }
    break;
  }
  if (variants.empty()) {
    metrics = glyphMetrics(glyph);
    return glyph;
  }
  metrics = measured[chosen];
  return variants[chosen];
}

// Lays the parts end to end with the largest overlap their connectors allow, then slides them
// apart to meet the target, adding one more use of every extender each time that is not enough.
// Two parts of advance 10 with connectors of 4 and a minimum overlap of 1 measure 16 and can reach
// 19; for a target of 18 the second part moves from 6 to 8.
MTTypesetter::Assembly MTTypesetter::constructGlyphWithParts(const std::vector<MTGlyphPart>& parts,
                                                             double target) const {
  const double minOverlap = table().minConnectorOverlap();
  Assembly longest;
  double longestReach = 0;
  for (std::size_t repeats = 0;; ++repeats) {
    Assembly layout;
    const MTGlyphPart* previous = nullptr;
    double allowance = std::numeric_limits<double>::max();
    for (const auto& part : parts) {
      const std::size_t uses = part.isExtender ? repeats : 1;
      for (std::size_t use = 0; use < uses; ++use) {
        layout.glyphs.push_back(part.glyph);
        if (previous) {
          const double overlap = std::min(previous->endConnectorLength, part.startConnectorLength);
          layout.total += previous->fullAdvance - overlap;
          // Joints are stretched equally, so the one with the least room sets the limit for all.
          allowance = std::min(allowance, overlap - minOverlap);
        }
        layout.offsets.push_back(static_cast<float>(layout.total));
        previous = &part;
      }
    }
    MTException::require(layout.glyphs.size() == layout.offsets.size(), "Offsets should match the glyphs");
    if (previous) layout.total += previous->fullAdvance;
    // Already long enough at full overlap; the result may be longer than the target, as overlaps
    // cannot grow further.
    if (target <= layout.total) return layout;
    const std::size_t joints = layout.glyphs.size() > 1 ? layout.glyphs.size() - 1 : 0;
    // A negative allowance fails this test, since the target is known to exceed the total here, so
    // parts are never pushed together.
    if (joints > 0 && target <= layout.total + allowance * static_cast<double>(joints)) {
      const double stretch = (target - layout.total) / static_cast<double>(joints);
      // Each part moves by the stretch of every joint before it, so the first stays at 0.
      for (std::size_t i = 0; i < layout.offsets.size(); ++i) layout.offsets[i] += static_cast<double>(i) * stretch;
      layout.total = layout.offsets.back() + previous->fullAdvance;
      return layout;
    }
    // A malformed assembly whose reach (its length with every joint stretched as far as it may
    // go) does not grow with another extender, or has none, would never reach the target: the
    // longest layout stands, short as it is.
    const double reach = layout.total + (joints > 0 ? std::max(allowance, 0.0) * static_cast<double>(joints) : 0);
    if (repeats > 0 && reach <= longestReach) return longest;
    if (repeats == kMaxExtenderRepeats) return layout;
    longest = std::move(layout);
    longestReach = reach;
  }
}

// Returns null when the font has no parts for the glyph, and callers then fall back to a size
// variant. The whole length counts as ascent with no descent, so the caller has to shift the
// result down into place.
std::shared_ptr<MTGlyphConstructionDisplay> MTTypesetter::constructGlyph(std::uint16_t glyph, double height) const {
  const auto parts = table().getVerticalGlyphAssemblyForGlyph(glyph);
  if (!parts || parts->empty()) return nullptr;
  const Assembly assembly = constructGlyphWithParts(*parts, height);
  auto display = std::make_shared<MTGlyphConstructionDisplay>(assembly.glyphs, assembly.offsets, styleFont_);
  display->setWidth(face().advance(assembly.glyphs.front()));
  display->setAscent(assembly.total);
  display->setDescent(0);
  return display;
}

// Like the vertical form, but the parts stay on the baseline: the length becomes the width, and
// the tallest and deepest glyphs give the ascent and descent.
std::shared_ptr<MTHorizontalGlyphAssemblyDisplay> MTTypesetter::constructHorizontalGlyph(std::uint16_t glyph,
                                                                                         double width,
                                                                                         MTRange range) const {
  const auto parts = table().getHorizontalGlyphAssemblyForGlyph(glyph);
  if (!parts || parts->empty()) return nullptr;
  const Assembly assembly = constructGlyphWithParts(*parts, width);
  std::vector<QPointF> positions;
  double ascent = 0, descent = 0;
  for (std::size_t i = 0; i < assembly.glyphs.size(); ++i) {
    positions.emplace_back(assembly.offsets[i], 0);
    const auto metrics = glyphMetrics(assembly.glyphs[i]);
    ascent = std::max(ascent, metrics.ascent);
    descent = std::max(descent, metrics.descent);
  }
  auto display = std::make_shared<MTHorizontalGlyphAssemblyDisplay>(assembly.glyphs, positions, styleFont_, range);
  display->setAscent(ascent);
  display->setDescent(descent);
  display->setWidth(assembly.total);
  return display;
}

// The variant is chosen for height alone; cover only decides whether to build an assembly. With
// height 90, cover 100 and variants of 60, 95 and 120, the 95 is used, because 120 shows that the
// variants can reach the cover. If 95 were the largest, an assembly for 100 would be tried.
MTDisplayPtr MTTypesetter::findGlyphForBoundary(std::u16string_view delimiter, double height, double cover) const {
  const std::uint16_t glyph = findGlyphForCharacterAtIndex(0, delimiter);
  GlyphMetrics metrics;
  const std::uint16_t variant = findGlyph(glyph, height, false, metrics);
  GlyphMetrics largest = metrics;
  if (cover > height) findGlyph(glyph, cover, false, largest);
  MTDisplayPtr display;
  if (height > metrics.ascent + metrics.descent || cover > largest.ascent + largest.descent)
    display = constructGlyph(glyph, std::max(height, cover));
  if (!display) {
    display = std::make_shared<MTGlyphDisplay>(variant, MTRange{MTNotFound, 0}, styleFont_);
    display->setAscent(metrics.ascent);
    display->setDescent(metrics.descent);
    display->setWidth(metrics.width);
  }
  // Centred on the math axis.
  const double shift = (display->ascent() - display->descent()) / 2 - table().axisHeight();
  // Ascent 14 and descent 2 put the middle at 6; with the axis at 5 the glyph moves down by 1. The
  // cast to a reference throws if the display is not a DownShift, so a display type built above
  // must derive from it.
  dynamic_cast<DownShift&>(*display).setShiftDown(shift);
  return display;
}

// Sizes 1 to 4 scale the current font size, so size 2 at 10 points asks for about 16.23. Other
// sizes ask for the plain font size.
double MTTypesetter::targetHeightForLargeDelimiterSize(std::uint64_t size) const {
  static constexpr float factors[] = {1.2f, 1.623f, 2.047f, 2.47f};
  const double factor = size >= 1 && size <= 4 ? static_cast<double>(factors[size - 1]) : 1;
  return styleFont_->fontSize() * factor;
}

MTDisplayPtr MTTypesetter::makeLargeDelimiter(const MTLargeDelimiter& delimiter) {
  if (!delimiter.nucleus().empty()) {
    return findGlyphForBoundary(delimiter.nucleus(), targetHeightForLargeDelimiterSize(delimiter.delimiterSize()));
  }
  // An empty delimiter still yields a display that carries its range, so the caller can place it
  // and hang scripts on it.
  auto empty = std::make_shared<MTDisplay>();
  empty->range = delimiter.indexRange();
  return empty;
}

MTDisplayPtr MTTypesetter::makeInner(const MTInner& inner, std::size_t index) {
  MTException::require(inner.leftBoundary() || inner.rightBoundary(),
                       "Inner should have a boundary to call this function");
  const auto list = typeset(inner.innerList, style_, cramped_);
  const double axis = table().axisHeight();
  // Delimiters are centred on the axis, so the side of the list that extends further from it
  // counts twice. Ascent 12, descent 4 and axis 3 give 9 above and 7 below, hence a reach of 9.
  const double reach = std::max(list->ascent() - axis, list->descent() + axis);
  // The first term wins for small lists and the second from a reach of about 25: reach 9 gives
  // 16.2 against 13, reach 40 gives 72.1 against 75.
  const double height = std::max(reach / 500 * 901, 2 * reach - 5);
  // A size variant may fall short of the list by the allowance above; a delimiter built from parts
  // covers all of it.
  const auto boundary = [&](const MTMathAtomPtr& atom) -> MTDisplayPtr {
    // A missing or empty side gives a null display, so an inner list can be fenced on one side
    // only.
    if (!atom || atom->nucleus().empty()) return nullptr;
    return findGlyphForBoundary(atom->nucleus(), height, 2 * reach);
  };
  return std::make_shared<MTInnerDisplay>(list, boundary(inner.leftBoundary()), boundary(inner.rightBoundary()), index);
}
