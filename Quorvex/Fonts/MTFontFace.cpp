#include "Fonts/MTFontFace.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <mutex>

// A FreeType face with its own library, so faces can be used from different threads; calls on one
// face are serialised.
struct MTFontFace::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::mutex lock;

  ~Face() {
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
  const std::lock_guard guard(face_->lock);
  FT_Fixed units = 0;
  if (FT_Get_Advance(face_->face, glyph, FT_LOAD_NO_SCALE, &units) != 0) return 0;
  return size_ * static_cast<double>(units) / face_->face->units_per_EM;
}

double MTFontFace::ascent() const { return size_ * face_->face->ascender / face_->face->units_per_EM; }

double MTFontFace::descent() const { return -size_ * face_->face->descender / face_->face->units_per_EM; }

std::uint16_t MTFontFace::glyphForCharacter(char32_t character) const {
  const std::lock_guard guard(face_->lock);
  const FT_UInt glyph = FT_Get_Char_Index(face_->face, character);
  return glyph <= 0xFFFF ? static_cast<std::uint16_t>(glyph) : 0;
}

MTFontFace::Rect MTFontFace::boundingRect(std::uint16_t glyph) const {
  const std::lock_guard guard(face_->lock);
  if (FT_Load_Glyph(face_->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return {};
  const FT_GlyphSlot slot = face_->face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return {};
  FT_BBox box;
  FT_Outline_Get_BBox(&slot->outline, &box);
  const double scale = size_ / face_->face->units_per_EM;
  return {box.xMin * scale, box.yMin * scale, (box.xMax - box.xMin) * scale, (box.yMax - box.yMin) * scale};
}
