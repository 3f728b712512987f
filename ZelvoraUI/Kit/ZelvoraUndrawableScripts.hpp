#pragma once
// Characters no installed font can draw as their script needs: the scripts that Qt shapes only
// with a font's OpenType tables for them (Syriac to Sinhala, Khmer, N'Ko), where no installed font
// covers the script. Qt looks through every font of the system for each such character, and warns
// once for each font that lacks the tables; the character ends up a box all the same. A text that
// holds one is shown with a font that does not merge in fallback fonts. Main thread only.

#include <QFont>
#include <QStringView>

namespace ZelvoraUndrawableScripts {

bool isUndrawable(char32_t character);
bool holdsUndrawable(QStringView text);
// The font, merging no fallback fonts when the text holds an undrawable character.
QFont fontFor(QFont font, QStringView text);

}  // namespace ZelvoraUndrawableScripts
