#pragma once
// The builders' two math faces, KaTeX_Main-Regular and KaTeX_Math-Italic, read from the "BuilderFonts"
// folder of the view library's resource bundle. Each face is loaded once per process, on first use,
// and checked by its PostScript name; a face that is missing, unreadable or another face stops the
// program with a message naming it. The faces are known to this application only.

#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <QSizeF>
#include <QString>

#include <optional>

namespace ZelvoraBuilderMathFont {

inline constexpr const char* mainRegularName = "KaTeX_Main-Regular";
inline constexpr const char* mathItalicName = "KaTeX_Math-Italic";

// The face at `size` points (logical pixels).
QFont mainRegular(double size);
QFont mathItalic(double size);
// The advance of the digit "0" of the main face at `size`, for horizontal layout.
QSizeF digitAdvance(double size);

// The PostScript name (name record 6) of the first face of a TrueType or OpenType file.
std::optional<QString> postScriptName(const QByteArray& fontFile);

// The face of that PostScript name read from the file, or the reason it cannot be used.
struct LoadedFace {
  QString family;
  QByteArray data;
};
struct LoadResult {
  std::optional<LoadedFace> face;
  QString failure;
};
LoadResult load(const QString& path, const QString& expectedName);

}  // namespace ZelvoraBuilderMathFont
