#include "Kit/ZelvoraUndrawableScripts.hpp"

#include <QChar>
#include <QFontDatabase>
#include <QStringList>

#include <array>
#include <optional>

namespace ZelvoraUndrawableScripts {
namespace {

// The writing system Qt's fonts are listed under for a script shaped only with OpenType tables.
std::optional<QFontDatabase::WritingSystem> openTypeWritingSystem(QChar::Script script) {
  switch (script) {
    case QChar::Script_Syriac: return QFontDatabase::Syriac;
    case QChar::Script_Thaana: return QFontDatabase::Thaana;
    case QChar::Script_Devanagari: return QFontDatabase::Devanagari;
    case QChar::Script_Bengali: return QFontDatabase::Bengali;
    case QChar::Script_Gurmukhi: return QFontDatabase::Gurmukhi;
    case QChar::Script_Gujarati: return QFontDatabase::Gujarati;
    case QChar::Script_Oriya: return QFontDatabase::Oriya;
    case QChar::Script_Tamil: return QFontDatabase::Tamil;
    case QChar::Script_Telugu: return QFontDatabase::Telugu;
    case QChar::Script_Kannada: return QFontDatabase::Kannada;
    case QChar::Script_Malayalam: return QFontDatabase::Malayalam;
    case QChar::Script_Sinhala: return QFontDatabase::Sinhala;
    case QChar::Script_Khmer: return QFontDatabase::Khmer;
    case QChar::Script_Nko: return QFontDatabase::Nko;
    default: return std::nullopt;
  }
}

}  // namespace

bool isUndrawable(char32_t character) {
  const std::optional<QFontDatabase::WritingSystem> system = openTypeWritingSystem(QChar::script(character));
  if (!system) return false;
  // Fonts are not installed while the program runs: each script is looked up once.
  static std::array<std::optional<bool>, QFontDatabase::WritingSystemsCount> covered;
  std::optional<bool>& known = covered[std::size_t(*system)];
  if (!known) known = !QFontDatabase::families(*system).isEmpty();
  return !*known;
}

bool holdsUndrawable(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text[i];
    // The scripts looked for lie in the first plane, from U+0700 on: a surrogate pair is skipped whole.
    if (unit.isHighSurrogate()) {
      ++i;
      continue;
    }
    if (unit.unicode() >= 0x0700 && isUndrawable(unit.unicode())) return true;
  }
  return false;
}

QFont fontFor(QFont font, QStringView text) {
  const bool undrawable = holdsUndrawable(text);
  const QFont::StyleStrategy strategy = font.styleStrategy();
  font.setStyleStrategy(QFont::StyleStrategy(undrawable ? strategy | QFont::NoFontMerging : strategy & ~QFont::NoFontMerging));
  return font;
}

}  // namespace ZelvoraUndrawableScripts
