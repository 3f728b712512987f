#include "Fonts/MTFontManager.hpp"

MTFontManager& MTFontManager::fontManager() {
  static MTFontManager manager;
  return manager;
}

std::shared_ptr<MTFont> MTFontManager::fontWithName(const std::optional<std::string>& name, double size) {
  if (!name) return nullptr;
  std::shared_ptr<MTFont> font;
  {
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
