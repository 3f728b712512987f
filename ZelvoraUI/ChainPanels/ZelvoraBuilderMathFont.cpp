/*
 * Loads two font files from the resource bundle and hands out QFonts made from them. A request
 * goes through `face`, which on first use calls `load` to read the file, compare its name and
 * register it with Qt. The file's bytes are kept beside the family name because digitAdvance
 * measures from them directly.
 */
#include "ChainPanels/ZelvoraBuilderMathFont.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraResourceBundle.hpp"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringDecoder>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ZelvoraBuilderMathFont {
namespace {

// Reads an unsigned big-endian number of up to 4 bytes. It checks no bounds, so the caller must
// know that the bytes exist.
quint32 readBig(const QByteArray& bytes, qsizetype offset, int width) {
  quint32 value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | quint8(bytes[offset + i]);
  return value;
}

// The face, loaded and checked once; the program stops when it cannot be.
const LoadedFace& face(const char* name) {
  static std::mutex guard;
  static std::optional<LoadedFace> main;
  static std::optional<LoadedFace> italic;
  // Held during loading too, so two threads cannot load the same face twice. A filled slot is not
  // changed again, which keeps the returned reference valid.
  std::lock_guard lock(guard);
  std::optional<LoadedFace>& slot = QString(name) == mainRegularName ? main : italic;
  if (!slot) {
    const QString path = ZelvoraResourceBundle::module().filePath(QString("BuilderFonts/") + name + ".ttf");
    LoadResult result = load(path, name);
    if (!result.face) {
      std::fprintf(stderr, "Fatal error: the builder font %s cannot be used: %s\n", name, qPrintable(result.failure));
      std::exit(EXIT_FAILURE);
    }
    slot = std::move(result.face);
  }
  return *slot;
}

QFont sized(const LoadedFace& face, double size) {
  QFont font = ZelvoraPalette::font(size);
  font.setFamilies({face.family});
  // Without merging, a character the face lacks is not borrowed from another font.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

}  // namespace

std::optional<QString> postScriptName(const QByteArray& file) {
  if (file.size() < 12) return std::nullopt;
  const quint32 tables = readBig(file, 4, 2);
  for (quint32 i = 0; i < tables; ++i) {
    // Table records of 16 bytes follow a 12-byte header, so the third one starts at 12 + 2 * 16 =
    // 44.
    const qsizetype record = 12 + qsizetype(i) * 16;
    if (record + 16 > file.size()) return std::nullopt;
    if (file.mid(record, 4) != "name") continue;
    const qsizetype table = readBig(file, record + 8, 4);
    if (table + 6 > file.size()) return std::nullopt;
    const quint32 count = readBig(file, table + 2, 2);
    // String offsets count from this storage area, not from the start of the file or table.
    const qsizetype strings = table + readBig(file, table + 4, 2);
    for (quint32 n = 0; n < count; ++n) {
      const qsizetype entry = table + 6 + qsizetype(n) * 12;
      if (entry + 12 > file.size()) return std::nullopt;
      const quint32 platform = readBig(file, entry, 2);
      // Takes the first name record 6 of platform 1 or 3. The platform decides the decoding below:
      // Latin-1 for 1, big-endian UTF-16 for 3.
      if (readBig(file, entry + 6, 2) != 6 || (platform != 1 && platform != 3)) continue;
      const qsizetype length = readBig(file, entry + 8, 2);
      const qsizetype offset = strings + readBig(file, entry + 10, 2);
      if (offset + length > file.size()) return std::nullopt;
      const QByteArray text = file.mid(offset, length);
      if (platform == 1) return QString::fromLatin1(text);
      QStringDecoder utf16(QStringDecoder::Utf16BE);
      return QString(utf16(text));
    }
    return std::nullopt;
  }
  return std::nullopt;
}

LoadResult load(const QString& path, const QString& expectedName) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, "no readable file at " + path};
  QByteArray data = file.readAll();
  const std::optional<QString> name = postScriptName(data);
  if (!name) return {std::nullopt, path + " holds no font face"};
  // Compared before registration, so a file with another face never enters the font database.
  if (*name != expectedName) return {std::nullopt, path + " holds the face " + *name};
  const int id = QFontDatabase::addApplicationFontFromData(data);
  const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return {std::nullopt, path + " cannot be read as a font"};
  return {LoadedFace{families.front(), std::move(data)}, QString()};
}

QFont mainRegular(double size) { return sized(face(mainRegularName), size); }
QFont mathItalic(double size) { return sized(face(mathItalicName), size); }

QSizeF digitAdvance(double size) {
  // Built from the raw bytes, so the measure does not depend on font matching by family.
  const QRawFont raw(face(mainRegularName).data, size, QFont::PreferNoHinting);
  const QList<quint32> glyphs = raw.glyphIndexesForString("0");
  // A default QSizeF is -1 by -1, so this result is invalid rather than zero.
  if (glyphs.isEmpty()) return {};
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
  return {advances.front().x(), advances.front().y()};
}

}  // namespace ZelvoraBuilderMathFont
