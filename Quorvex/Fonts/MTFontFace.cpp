#include "Fonts/MTFontFace.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <hb.h>

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace {

// A shaped glyph in design units, as the shaper gives it.
struct ShapedUnits {
  std::uint16_t glyph;
  std::uint32_t cluster;
  hb_position_t advance, xOffset, yOffset;
};

// The ink box in design units; none for a glyph without an outline.
struct BoxUnits {
  bool ink = false;
  FT_BBox box{};
};

// What is known of one glyph, in design units. Each part is written once, under the face's lock,
// and published by its bit in `known`; a reader that sees the bit reads the part without the lock.
struct GlyphUnits {
  static constexpr std::uint8_t advanceKnown = 1, boxKnown = 2;
  std::atomic<std::uint8_t> known{0};
  FT_Fixed advance = 0;
  BoxUnits box;
};

// A character's glyph as kept: the glyph with this bit, or 0 while not yet looked up.
constexpr std::uint32_t characterKnown = 0x10000;

}  // namespace

// A FreeType face with its own library, so faces can be used from different threads; calls on one
// face are serialised. The shaper is safe to use from several threads at once once it is made.
// A table's cells are mostly the same few short texts: their shapes and the glyphs' boxes are
// kept, in design units, so each is worked out once per face whatever the size. The typesetter's
// threads ask for the same few glyphs' advances and boxes and the same characters' glyphs all the
// time, so those are read without the lock once the first ask has filled them in.
struct MTFontFace::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;  // made on first use, in design units
  std::once_flag shaperMade;
  std::filesystem::path file;
  std::mutex lock;
  std::unique_ptr<GlyphUnits[]> glyphs;  // one for each of the face's glyphs
  std::unique_ptr<std::atomic<std::uint32_t>[]> characters;  // the glyphs of the first 65,536 code points
  // Read by many threads at once; written only by a text's first shaping.
  std::shared_mutex shapesLock;
  std::unordered_map<std::u16string, std::vector<ShapedUnits>> shapes;  // by the alternate then the text
  // Outlines as drawn, by size then glyph (under lock): a paint of a large table draws the same
  // few glyphs thousands of times.
  std::unordered_map<double, std::unordered_map<std::uint16_t, QPainterPath>> outlines;

  // The part of the glyph's units, read by `read` under the lock the first time it is asked for; a
  // glyph the face does not have is read each time.
  template <class Part, class Read>
  Part keptOnce(std::uint16_t glyph, std::uint8_t bit, Part GlyphUnits::*part, Read read) {
    if (glyph >= face->num_glyphs) {
      const std::lock_guard guard(lock);
      return read();
    }
    GlyphUnits& kept = glyphs[glyph];
    if (kept.known.load(std::memory_order_acquire) & bit) return kept.*part;
    const std::lock_guard guard(lock);
    if (!(kept.known.load(std::memory_order_relaxed) & bit)) {
      kept.*part = read();
      kept.known.fetch_or(bit, std::memory_order_release);
    }
    return kept.*part;
  }

  ~Face() {
    if (shaper) hb_font_destroy(shaper);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::optional<MTFontFace> MTFontFace::fromFile(const std::filesystem::path& file, double size) {
  auto face = std::make_shared<Face>();
  if (FT_Init_FreeType(&face->library) != 0) return std::nullopt;
  if (FT_New_Face(face->library, file.c_str(), 0, &face->face) != 0) {
    face->face = nullptr;
    return std::nullopt;
  }
  if (face->face->units_per_EM == 0) return std::nullopt;
  face->file = file;
  face->glyphs = std::make_unique<GlyphUnits[]>(static_cast<std::size_t>(face->face->num_glyphs));
  face->characters = std::make_unique<std::atomic<std::uint32_t>[]>(characterKnown);
  return MTFontFace(std::move(face), size);
}

std::uint32_t MTFontFace::unitsPerEm() const { return face_->face->units_per_EM; }

std::string MTFontFace::postScriptName() const {
  const std::lock_guard guard(face_->lock);
  const char* name = FT_Get_Postscript_Name(face_->face);
  return name ? name : "";
}

std::string MTFontFace::glyphName(std::uint16_t glyph) const {
  const std::lock_guard guard(face_->lock);
  if (!FT_HAS_GLYPH_NAMES(face_->face)) return "";
  char name[128] = {};
  if (FT_Get_Glyph_Name(face_->face, glyph, name, sizeof name) != 0) return "";
  return name;
}

std::uint16_t MTFontFace::glyphWithName(const std::string& name) const {
  const std::lock_guard guard(face_->lock);
  if (!FT_HAS_GLYPH_NAMES(face_->face)) return 0;
  const FT_UInt glyph = FT_Get_Name_Index(face_->face, name.c_str());
  return glyph <= 0xFFFF ? static_cast<std::uint16_t>(glyph) : 0;
}

double MTFontFace::advance(std::uint16_t glyph) const {
  const auto readAdvance = [this](std::uint16_t glyph) {
    FT_Fixed units = 0;
    if (FT_Get_Advance(face_->face, glyph, FT_LOAD_NO_SCALE, &units) != 0) return FT_Fixed{0};
    return units;
  };
  const FT_Fixed units =
      face_->keptOnce(glyph, GlyphUnits::advanceKnown, &GlyphUnits::advance, [&] { return readAdvance(glyph); });
  return size_ * static_cast<double>(units) / face_->face->units_per_EM;
}

double MTFontFace::ascent() const { return size_ * face_->face->ascender / face_->face->units_per_EM; }

double MTFontFace::descent() const { return -size_ * face_->face->descender / face_->face->units_per_EM; }

std::uint16_t MTFontFace::glyphForCharacter(char32_t character) const {
  const auto lookUp = [this](char32_t character) {
    const FT_UInt glyph = FT_Get_Char_Index(face_->face, character);
    return glyph <= 0xFFFF ? static_cast<std::uint16_t>(glyph) : std::uint16_t{0};
  };
  if (character >= characterKnown) {
    const std::lock_guard guard(face_->lock);
    return lookUp(character);
  }
  std::atomic<std::uint32_t>& kept = face_->characters[character];
  if (const std::uint32_t known = kept.load(std::memory_order_relaxed); known != 0)
    return static_cast<std::uint16_t>(known & 0xFFFF);
  const std::lock_guard guard(face_->lock);
  const std::uint16_t glyph = lookUp(character);
  kept.store(characterKnown | glyph, std::memory_order_relaxed);
  return glyph;
}

MTFontFace::Rect MTFontFace::boundingRect(std::uint16_t glyph) const {
  const auto readBox = [this](std::uint16_t glyph) {
    BoxUnits units;
    if (FT_Load_Glyph(face_->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
      const FT_GlyphSlot slot = face_->face->glyph;
      units.ink = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points != 0;
      if (units.ink) FT_Outline_Get_BBox(&slot->outline, &units.box);
    }
    return units;
  };
  const BoxUnits units = face_->keptOnce(glyph, GlyphUnits::boxKnown, &GlyphUnits::box, [&] { return readBox(glyph); });
  if (!units.ink) return {};
  const FT_BBox& box = units.box;
  const double scale = size_ / face_->face->units_per_EM;
  return {box.xMin * scale, box.yMin * scale, (box.xMax - box.xMin) * scale, (box.yMax - box.yMin) * scale};
}

namespace {

struct OutlineWalk {
  QPainterPath path;
  double scale;
  QPointF point(const FT_Vector* v) const { return {v->x * scale, v->y * scale}; }
};

int moveTo(const FT_Vector* to, void* user) {
  auto* walk = static_cast<OutlineWalk*>(user);
  walk->path.closeSubpath();
  walk->path.moveTo(walk->point(to));
  return 0;
}
int lineTo(const FT_Vector* to, void* user) {
  auto* walk = static_cast<OutlineWalk*>(user);
  walk->path.lineTo(walk->point(to));
  return 0;
}
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* walk = static_cast<OutlineWalk*>(user);
  walk->path.quadTo(walk->point(control), walk->point(to));
  return 0;
}
int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto* walk = static_cast<OutlineWalk*>(user);
  walk->path.cubicTo(walk->point(control1), walk->point(control2), walk->point(to));
  return 0;
}

}  // namespace

QPainterPath MTFontFace::outline(std::uint16_t glyph) const {
  const std::lock_guard guard(face_->lock);
  // A face drawn at many sizes keeps outlines for up to this many of them, then starts afresh.
  constexpr std::size_t keptSizes = 32;
  if (face_->outlines.size() >= keptSizes && !face_->outlines.contains(size_)) face_->outlines.clear();
  auto [kept, added] = face_->outlines[size_].try_emplace(glyph);
  if (!added) return kept->second;
  if (FT_Load_Glyph(face_->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return {};
  const FT_GlyphSlot slot = face_->face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return {};
  static const FT_Outline_Funcs funcs = {moveTo, lineTo, conicTo, cubicTo, 0, 0};
  OutlineWalk walk{{}, size_ / face_->face->units_per_EM};
  FT_Outline_Decompose(&slot->outline, &funcs, &walk);
  walk.path.closeSubpath();
  walk.path.setFillRule(Qt::WindingFill);
  kept->second = walk.path;
  return walk.path;
}

std::vector<MTFontFace::ShapedGlyph> MTFontFace::shape(std::u16string_view text,
                                                       std::uint8_t scriptAlternate) const {
  std::call_once(face_->shaperMade, [face = face_.get()] {
    hb_blob_t* blob = hb_blob_create_from_file(face->file.c_str());
    hb_face_t* shaped = hb_face_create(blob, static_cast<unsigned>(face->face->face_index));
    face->shaper = hb_font_create(shaped);
    const int units = static_cast<int>(face->face->units_per_EM);
    hb_font_set_scale(face->shaper, units, units);
    hb_face_destroy(shaped);
    hb_blob_destroy(blob);
  });
  const double scale = size_ / face_->face->units_per_EM;
  const auto scaled = [scale](const std::vector<ShapedUnits>& units) {
    std::vector<ShapedGlyph> glyphs;
    glyphs.reserve(units.size());
    for (const ShapedUnits& glyph : units)
      glyphs.push_back(
          {glyph.glyph, glyph.cluster, glyph.advance * scale, glyph.xOffset * scale, glyph.yOffset * scale});
    return glyphs;
  };
  // Short texts only: a cell's number or a name, not a paragraph.
  constexpr std::size_t keptLength = 64;
  constexpr std::size_t keptTexts = 8192;
  std::u16string key;
  if (text.size() <= keptLength) {
    key.reserve(text.size() + 1);
    key.push_back(char16_t(scriptAlternate));
    key.append(text);
    const std::shared_lock guard(face_->shapesLock);
    if (const auto kept = face_->shapes.find(key); kept != face_->shapes.end()) return scaled(kept->second);
  }
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                      static_cast<int>(text.size()));
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer);
  // Math fonts keep their script-size alternates under the math script.
  const hb_feature_t scriptStyle{HB_TAG('s', 's', 't', 'y'), scriptAlternate, HB_FEATURE_GLOBAL_START,
                                 HB_FEATURE_GLOBAL_END};
  if (scriptAlternate > 0) hb_buffer_set_script(buffer, HB_SCRIPT_MATH);
  hb_shape(face_->shaper, buffer, scriptAlternate > 0 ? &scriptStyle : nullptr, scriptAlternate > 0 ? 1 : 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  std::vector<ShapedUnits> units;
  units.reserve(count);
  for (unsigned i = 0; i < count; ++i)
    units.push_back({static_cast<std::uint16_t>(infos[i].codepoint <= 0xFFFF ? infos[i].codepoint : 0), infos[i].cluster,
                     positions[i].x_advance, positions[i].x_offset, positions[i].y_offset});
  hb_buffer_destroy(buffer);
  std::vector<ShapedGlyph> glyphs = scaled(units);
  if (!key.empty()) {
    const std::lock_guard guard(face_->shapesLock);
    if (face_->shapes.size() >= keptTexts) face_->shapes.clear();
    face_->shapes.emplace(std::move(key), std::move(units));
  }
  return glyphs;
}
