#pragma once
// A math font at one point size: the face for measuring and drawing, the MATH table bound to that
// size, the companion text-italic face for "\mathit" runs and an optional face for editor
// numerals. Fonts and their MATH tables come from the engine's resource bundle
// "Quorvex_Quorvex.bundle", folder "fonts": "<name>.otf" beside "<name>.plist".

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Fonts/MTFontFace.hpp"
#include "Fonts/MTFontMathTable.hpp"
#include "Fonts/MTPropertyList.hpp"

class MTFont {
 public:
  MTFont(const MTFont&) = delete;
  MTFont& operator=(const MTFont&) = delete;

  // The resource bundle: "Quorvex_Quorvex.bundle" in the executable's "resources" folder, else in
  // the engine's own resource folder, else beside the executable. Raises "unable to find bundle
  // named Quorvex_Quorvex" when none exists.
  static std::filesystem::path fontBundle();

  // Absent when the font file or its MATH table is missing or unreadable; a MATH table of another
  // version, or with an extender without advance, raises.
  static std::shared_ptr<MTFont> initFontWithName(const std::string& name, double size);

  std::shared_ptr<MTFont> copyFontWithSize(double size) const;
  std::shared_ptr<MTFont> copyFontWithEditorNumeralFont(const MTFontFace& font) const;
  std::shared_ptr<MTFont> copyFontUsingMathFontEditorNumerals() const { return copyFontWithEditorNumeralFont(*ctFont_); }
  // Needs 0 < scale <= 1 and 0 < smallScale <= scale (internal inconsistency otherwise).
  std::shared_ptr<MTFont> copyFontWithScriptScale(double scale, double smallScale) const;

  std::string getGlyphName(std::uint16_t glyph) const { return ctFont_->glyphName(glyph); }
  std::uint16_t getGlyphWithName(const std::string& name) const { return ctFont_->glyphWithName(name); }
  double fontSize() const { return ctFont_->size(); }

  // Upright "\text" runs are set in the math font itself.
  bool usesMathFontForRomanText = false;
  // System text fonts for "\text" runs are bold.
  bool usesBoldTextFonts = false;

  const MTFontFace& ctFont() const { return *ctFont_; }
  const MTFontFace& mathitCTFont() const { return *mathitCTFont_; }
  const std::optional<MTFontFace>& editorNumeralCTFont() const { return editorNumeralCTFont_; }
  const MTFontMathTable& mathTable() const { return *mathTable_; }
  const std::shared_ptr<const MTPropertyList>& rawMathTable() const { return rawMathTable_; }

 private:
  MTFont() = default;
  // A copy at the size sharing the face and the raw table, with a table of its own.
  std::shared_ptr<MTFont> copyWith(double size, std::shared_ptr<const MTPropertyList> rawMathTable) const;

  std::optional<MTFontFace> ctFont_;
  std::optional<MTFontFace> mathitCTFont_;
  std::optional<MTFontFace> editorNumeralCTFont_;
  std::shared_ptr<const MTPropertyList> rawMathTable_;
  std::unique_ptr<MTFontMathTable> mathTable_;
};
