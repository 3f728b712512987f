#pragma once
// One face of a font file at one point size: the engine's stand-in for a platform font. The
// FreeType face is shared by every size made from the same file; metrics are read in design
// units and scaled to points, so they do not depend on hinting or on the device.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPainterPath>

class MTFontFace {
 public:
  // The face of the file at the size, or absent when the file cannot be read as a font.
  static std::optional<MTFontFace> fromFile(const std::filesystem::path& file, double size);

  // The same face at another size.
  MTFontFace withSize(double size) const { return MTFontFace(face_, size); }
  double size() const { return size_; }
  // True when both stand for the same font file.
  bool sameFace(const MTFontFace& other) const { return face_ == other.face_; }

  std::uint32_t unitsPerEm() const;
  std::string postScriptName() const;
  // The glyph's name; empty for a glyph without one.
  std::string glyphName(std::uint16_t glyph) const;
  // The glyph of that name, 0 when none has it.
  std::uint16_t glyphWithName(const std::string& name) const;
  // Horizontal advance in points.
  double advance(std::uint16_t glyph) const;

  // The typographic ascent above and descent below the baseline, both positive, in points.
  double ascent() const;
  double descent() const;
  // The font's glyph for the code point, 0 when it has none.
  std::uint16_t glyphForCharacter(char32_t character) const;
  // The outline's bounding box in points, y up from the baseline; empty for a glyph without ink.
  struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
  };
  Rect boundingRect(std::uint16_t glyph) const;
  // The glyph's outline in points, y up from the baseline, the origin at the glyph's origin.
  QPainterPath outline(std::uint16_t glyph) const;

  // One glyph of a shaped text: the UTF-16 index of the first unit of its cluster, its advance and
  // its offset from the pen, in points.
  struct ShapedGlyph {
    std::uint16_t glyph = 0;
    std::size_t cluster = 0;
    double advance = 0;
    double xOffset = 0;
    double yOffset = 0;
  };
  // The text shaped left to right with the face's own layout features; with a script alternate of
  // 1 or 2, in the math script with the face's glyphs for script or scriptscript size (ssty).
  std::vector<ShapedGlyph> shape(std::u16string_view text, std::uint8_t scriptAlternate = 0) const;

 private:
  struct Face;
  MTFontFace(std::shared_ptr<Face> face, double size) : face_(std::move(face)), size_(size) {}

  std::shared_ptr<Face> face_;
  double size_;
};
