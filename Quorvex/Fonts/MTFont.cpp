/*
 * Loads a math font from the resource bundle and derives changed copies from it. Loading joins a
 * face, its property list, a math table built from both and an italic companion, which may come
 * from the installed fonts through fontconfig. The copy methods all go through copyWith, which
 * resizes the faces and gives the copy its own math table. The raw property list is shared between
 * copies until a script scale is changed, which makes a new one.
 */
#include "Fonts/MTFont.hpp"

#include <fontconfig/fontconfig.h>

#include <map>
#include <system_error>

#include "Support/MTException.hpp"

namespace {

const char* const bundleName = "Quorvex_Quorvex";

// Follows the Linux link to the running program. An empty path stands for failure, so nothing is
// thrown here.
std::filesystem::path executableFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable.parent_path();
}

std::optional<MTFontFace> bundledFace(const std::string& name, double size) {
  return MTFontFace::fromFile(MTFont::fontBundle() / "fonts" / (name + ".otf"), size);
}

// An installed face with exactly that PostScript name; a substitute counts as missing.
std::optional<MTFontFace> systemFace(const std::string& postScriptName, double size) {
  // Loads a configuration of its own rather than the process-wide one, so it has to be destroyed
  // at the end along with the pattern, object set and font set.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return std::nullopt;
  std::optional<MTFontFace> face;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(postScriptName.c_str()));
  FcObjectSet* properties = FcObjectSetBuild(FC_FILE, FC_POSTSCRIPT_NAME, nullptr);
  if (FcFontSet* fonts = FcFontList(config, pattern, properties)) {
    for (int i = 0; i < fonts->nfont && !face; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      // The file string belongs to the font set, so it is used before the set is destroyed.
      face = MTFontFace::fromFile(reinterpret_cast<const char*>(file), size);
      // fromFile opens the first face in the file, while fontconfig may have matched a later face
      // of a collection. Comparing the name again drops such a face and lets the loop go on.
      if (face && face->postScriptName() != postScriptName) face.reset();
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(properties);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return face;
}

// The system face each math font takes for "\mathit" runs, where it is not bundled.
const std::map<std::string, std::string>& systemCompanions() {
  static const std::map<std::string, std::string> table = {
      {"texgyretermes-math", "TimesNewRomanPS-ItalicMT"}, {"xits-math", "TimesNewRomanPS-ItalicMT"},
      {"texgyrepagella-math", "Palatino-Italic"},         {"stixtwo-math", "STIXTwoText-Italic"},
      {"firamath", "HelveticaNeue-Italic"},               {"notosansmath", "HelveticaNeue-Italic"},
  };
  return table;
}

std::optional<MTFontFace> companionFace(const std::string& name, double size) {
  std::optional<MTFontFace> face;
  if (name == "newcm-math-book") {
    face = bundledFace("NewCM10-BookItalic", size);
  } else if (name == "newcm-math-bold") {
    face = bundledFace("NewCM10-BoldItalic", size);
  } else if (const auto system = systemCompanions().find(name); system != systemCompanions().end()) {
    face = systemFace(system->second, size);
  }
  // Serves fonts with no entry above as well as those whose preferred face failed to load. The
  // result is empty only if this bundled face is missing too.
  if (!face) face = bundledFace("lmroman10-italic", size);
  return face;
}

}  // namespace

std::filesystem::path MTFont::fontBundle() {
  const std::filesystem::path folder = executableFolder();
  const std::string bundle = std::string(bundleName) + ".bundle";
  for (const std::filesystem::path& candidate :
       {folder / "resources", std::filesystem::path(QUORVEX_RESOURCE_DIR), folder}) {
    // The error code overload keeps an unreadable folder from throwing, so the search moves on to
    // the next candidate.
    std::error_code error;
    if (!candidate.empty() && std::filesystem::is_directory(candidate / bundle, error)) return candidate / bundle;
  }
  throw MTException(MTException::Kind::error, std::string("unable to find bundle named ") + bundleName);
}

// A missing face or property list returns null, but a missing companion raises.
std::shared_ptr<MTFont> MTFont::initFontWithName(const std::string& name, double size) {
  const std::filesystem::path fonts = fontBundle() / "fonts";
  std::optional<MTFontFace> face = MTFontFace::fromFile(fonts / (name + ".otf"), size);
  if (!face) return nullptr;
  std::optional<MTPropertyList> table = MTPropertyList::read(fonts / (name + ".plist"));
  if (!table || !table->dictionary()) return nullptr;
  std::shared_ptr<MTFont> font(new MTFont());
  font->ctFont_ = std::move(face);
  font->rawMathTable_ = std::make_shared<const MTPropertyList>(std::move(*table));
  // The math table is given the font itself, so the face and raw table are put in place first.
  font->mathTable_ = std::make_unique<MTFontMathTable>(*font, font->rawMathTable_);
  font->mathitCTFont_ = companionFace(name, size);
  MTException::require(font->mathitCTFont_.has_value(),
                       "Cannot resolve \\mathit companion for " + name + " \u2014 required bundled italic face missing?");
  return font;
}

std::shared_ptr<MTFont> MTFont::copyWith(double size, std::shared_ptr<const MTPropertyList> rawMathTable) const {
  std::shared_ptr<MTFont> copy(new MTFont());
  copy->usesMathFontForRomanText = usesMathFontForRomanText;
  copy->usesBoldTextFonts = usesBoldTextFonts;
  copy->ctFont_ = ctFont_->withSize(size);
  // The pointers are compared, not the contents: the same raw table lets the new math table be
  // made from the existing one, a different one is read afresh. This must come before the
  // parameter is moved from below.
  copy->mathTable_ = rawMathTable == rawMathTable_ ? std::make_unique<MTFontMathTable>(*copy, *mathTable_)
                                                   : std::make_unique<MTFontMathTable>(*copy, rawMathTable);
  copy->rawMathTable_ = std::move(rawMathTable);
  copy->mathitCTFont_ = mathitCTFont_->withSize(size);
  if (editorNumeralCTFont_) copy->editorNumeralCTFont_ = editorNumeralCTFont_->withSize(size);
  return copy;
}

std::shared_ptr<MTFont> MTFont::copyFontWithSize(double size) const { return copyWith(size, rawMathTable_); }

std::shared_ptr<MTFont> MTFont::copyFontWithEditorNumeralFont(const MTFontFace& font) const {
  std::shared_ptr<MTFont> copy = copyWith(fontSize(), rawMathTable_);
  // Replaces any numeral face that copyWith carried over, and takes this font's size whatever size
  // the given face had.
  copy->editorNumeralCTFont_ = font.withSize(fontSize());
  return copy;
}

std::shared_ptr<MTFont> MTFont::copyFontWithScriptScale(double scale, double smallScale) const {
  MTException::require(scale > 0 && scale <= 1 && smallScale > 0 && smallScale <= scale,
                       "Invalid parameter not satisfying: scale > 0 && scale <= 1 && smallScale > 0 && smallScale <= scale");
  // Works on a copy because the raw table is const and shared with other fonts. The other
  // constants are carried over.
  MTPropertyList table = *rawMathTable_;
  MTPropertyList::Dictionary constants;
  if (const MTPropertyList* present = table.member("constants"); present && present->dictionary())
    constants = *present->dictionary();
  // The table holds percentages, so a scale of 0.7 is stored as 70.
  constants["ScriptPercentScaleDown"] = scale * 100;
  constants["ScriptScriptPercentScaleDown"] = smallScale * 100;
  (*table.dictionary())["constants"] = std::move(constants);
  // The new pointer differs from the current one, so copyWith builds the math table from the
  // changed constants. Later copies of the result keep the scale, as they pass on its raw table.
  return copyWith(fontSize(), std::make_shared<const MTPropertyList>(std::move(table)));
}
