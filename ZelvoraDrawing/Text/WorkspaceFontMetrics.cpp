#include "Text/WorkspaceFontMetrics.hpp"

#include <QtEndian>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include "Text/CanvasTextLine.hpp"

namespace {

// A face's horizontal header ("hhea"): ascender, descender (negative below the baseline) and line
// gap in font units, with the units per em of its "head".
struct HorizontalHeader {
  double unitsPerEm = 0;
  double ascender = 0;
  double descender = 0;
  double lineGap = 0;
};

std::optional<HorizontalHeader> readHorizontalHeader(const QRawFont& face) {
  const QByteArray head = face.fontTable("head");
  const QByteArray hhea = face.fontTable("hhea");
  if (head.size() < 54 || hhea.size() < 36) return std::nullopt;
  const HorizontalHeader header{double(qFromBigEndian<quint16>(head.constData() + 18)), double(qFromBigEndian<qint16>(hhea.constData() + 4)),
                                double(qFromBigEndian<qint16>(hhea.constData() + 6)), double(qFromBigEndian<qint16>(hhea.constData() + 8))};
  if (header.unitsPerEm <= 0 || header.ascender - header.descender <= 0) return std::nullopt;
  return header;
}

// The header of the face that serves the font. The fonts of the system do not hand their tables
// out through Qt, so the face's file is found with fontconfig, as Qt found it, and read on its own.
std::optional<HorizontalHeader> horizontalHeader(const QRawFont& font) {
  if (std::optional<HorizontalHeader> header = readHorizontalHeader(font)) return header;
  const QString family = font.familyName();
  const QString key = family + '\n' + QString::number(font.weight()) + '\n' + QString::number(int(font.style()));
  static std::mutex mutex;
  static std::map<QString, std::optional<HorizontalHeader>> known;
  const std::lock_guard<std::mutex> lock(mutex);
  if (const auto found = known.find(key); found != known.end()) return found->second;
  std::optional<HorizontalHeader> header;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(font.weight()));
  FcPatternAddInteger(pattern, FC_SLANT, font.style() == QFont::StyleNormal ? FC_SLANT_ROMAN : FC_SLANT_ITALIC);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        QString::fromUtf8(reinterpret_cast<const char*>(matchedFamily)).compare(family, Qt::CaseInsensitive) == 0 && index == 0)
      header = readHorizontalHeader(QRawFont(QString::fromUtf8(reinterpret_cast<const char*>(file)), 16));
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  known.emplace(key, header);
  return header;
}

struct VerticalMetrics {
  double ascent = 0;
  double descent = 0;
  double leading = 0;
};

// What Core Text answers for a font's ascent, descent and leading: its header's ascender,
// descender and line gap. Qt's FreeType engine answers the OS/2 table's Windows ascent and descent
// instead, which for Nimbus Sans, Helvetica's stand-in, are far taller (1.07 and 0.31 em against
// 0.73 and 0.27): every line box set its text some 3 points lower than Core Text does, and cut the
// descenders of a title whose box is little more than its size ("Graph Library").
VerticalMetrics verticalMetrics(const QRawFont& font) {
  if (const std::optional<HorizontalHeader> header = horizontalHeader(font)) {
    const double scale = font.pixelSize() / header->unitsPerEm;
    return {header->ascender * scale, -header->descender * scale, std::max(0.0, header->lineGap) * scale};
  }
  return {font.ascent(), font.descent(), font.leading()};
}

}  // namespace

WorkspaceFontMetrics::WorkspaceFontMetrics(const QRawFont& font) : family(font.familyName()), size(font.pixelSize()) {
  const VerticalMetrics metrics = verticalMetrics(font);
  rawAscent = metrics.ascent;
  rawDescent = metrics.descent;
  leading = metrics.leading;
}

WorkspaceFontMetrics::WorkspaceFontMetrics(QString family, double size, double rawAscent, double rawDescent, double leading)
    : family(std::move(family)), size(size), rawAscent(rawAscent), rawDescent(rawDescent), leading(leading) {}

WorkspaceFontMetrics WorkspaceFontMetrics::named(const QString& name, double size, bool bold) {
  QFont font(name);
  font.setBold(bold);
  return WorkspaceFontMetrics(canvasRawFont(font, size));
}

bool WorkspaceFontMetrics::isHelveticaFamily(const QString& family) {
  return family.compare("Helvetica", Qt::CaseInsensitive) == 0 || family.compare("Nimbus Sans", Qt::CaseInsensitive) == 0;
}

double WorkspaceFontMetrics::helveticaAdjustment() const {
  return isHelveticaFamily(family) ? 0.15 * (rawAscent + rawDescent) : 0;
}

WorkspaceFontMetrics::PixelAligned WorkspaceFontMetrics::pixelAligned(double scale) const {
  const double a = std::round(rawAscent * scale);
  const double d = std::round(rawDescent * scale);
  const double extra = isHelveticaFamily(family) ? std::round((a + d) * 0.15) : 0;
  return {(a + extra) / scale, d / scale, std::round(leading * scale) / scale};
}
