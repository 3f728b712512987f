/*
 * Serves math fonts by name and system faces for text runs, each from a process-wide cache behind
 * its own lock. A font or face is created on first request and stays cached at that request's
 * size; later callers get it resized. A failed creation leaves both caches unchanged.
 */
#include "Fonts/MTFontManager.hpp"

#include <fontconfig/fontconfig.h>

#include <tuple>

#include "Support/MTException.hpp"

MTFontManager& MTFontManager::fontManager() {
  static MTFontManager manager;
  return manager;
}

std::shared_ptr<MTFont> MTFontManager::fontWithName(const std::optional<std::string>& name, double size) {
  if (!name) return nullptr;
  std::shared_ptr<MTFont> font;
  {
    // Creation happens under the lock, so two threads asking for a new name cannot both build it;
    // resizing runs after release. If 20 points came first, a later request for 12 gets a fresh
    // copy, and the cached entry stays at 20.
    const std::lock_guard guard(lock_);
    auto found = nameToFontMap_.find(*name);
    if (found == nameToFontMap_.end()) {
      font = MTFont::initFontWithName(*name, size);
      if (font) nameToFontMap_.emplace(*name, font);
    } else {
      font = found->second;
    }
  }
  if (!font) return nullptr;
  return font->fontSize() == size ? font : font->copyFontWithSize(size);
}

namespace {

// The file fontconfig picks for the family and traits; empty when it picks none.
std::string systemFontFile(const char* family, bool bold, bool italic) {
  std::string result;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return result;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Substitution and defaults must both be applied before FcFontMatch, which expects a completed
  // pattern.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult outcome = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &outcome)) {
    FcChar8* file = nullptr;
    // The file string belongs to the match pattern, so it is copied into the result before that
    // pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) result = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return result;
}

}  // namespace

MTFontFace MTFontManager::textCTFontForStyle(MTTextStyle style, double size, bool inheritBold) {
  const bool typewriter = style == kMTTextStyleTypewriter;
  const bool bold = inheritBold || style == kMTTextStyleBold;
  const bool italic = style == kMTTextStyleItalic;
  // Faces are opened once per family and traits and shared by every size.
  static std::mutex lock;
  static std::map<std::tuple<bool, bool, bool>, MTFontFace> faces;
  const std::lock_guard guard(lock);
  const auto key = std::make_tuple(typewriter, bold, italic);
  auto found = faces.find(key);
  if (found == faces.end()) {
    const std::string file = systemFontFile(typewriter ? "monospace" : "sans-serif", bold, italic);
    auto face = file.empty() ? std::nullopt : MTFontFace::fromFile(file, size);
    MTException::require(face.has_value(), "No system font for text runs" + (file.empty() ? "" : ": " + file));
    found = faces.emplace(key, *face).first;
  }
  // The cached face carries the size of whichever call opened it, so every caller goes through
  // withSize.
  return found->second.withSize(size);
}
