#pragma once
// The process-wide registry of math fonts: creates a font once per name, keeps the first instance
// and hands out copies at other sizes.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Fonts/MTFont.hpp"
#include "MathList/MTMathAtomType.hpp"

class MTFontManager {
 public:
  static MTFontManager& fontManager();

  // The cached font itself when the size matches the first request for the name, else a new
  // copy at the size; absent for an absent name or a font that cannot be created (nothing is
  // cached then, so a later call tries again).
  std::shared_ptr<MTFont> fontWithName(const std::optional<std::string>& name, double size);
  // "latinmodern-math" at 20 points.
  std::shared_ptr<MTFont> defaultFont() { return fontWithName("latinmodern-math", 20); }

  // The system face for "\\text" runs at the size: the fixed-pitch face for typewriter, the plain
  // user-interface face otherwise, bold for the bold style or when bold is inherited, italic for
  // the italic style. Raises an internal inconsistency when the system has no such face at all.
  static MTFontFace textCTFontForStyle(MTTextStyle style, double size, bool inheritBold = false);

 private:
  MTFontManager() = default;

  std::recursive_mutex lock_;
  std::map<std::string, std::shared_ptr<MTFont>> nameToFontMap_;
};
