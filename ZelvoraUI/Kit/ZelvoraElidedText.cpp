#include "Kit/ZelvoraElidedText.hpp"

#include <QFontMetricsF>

namespace ZelvoraElidedText {
namespace {

// Shorter texts are measured whole.
constexpr qsizetype longText = 2048;
// How many characters past the last one shown a cut text keeps: shaping and breaking look only a
// character or two ahead, so what is shown is measured as in the whole text.
constexpr qsizetype lookAhead = 64;

// Text a cut cannot change before it: no right-to-left or complex script (whose shaping and
// direction may turn on what follows), no bidi controls (which the metrics carry over from the
// part elided) and no separator of length variants (which the metrics split the text at).
bool cuttable(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x0590 || c.unicode() == 0x009c) return false;
  return true;
}

QString whole(const QFontMetricsF& metrics, const QString& text, double width) {
  return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

}  // namespace

QString right(const QFont& font, const QString& text, double width) {
  const QFontMetricsF metrics(font);
  if (text.size() <= longText || !cuttable(text)) return whole(metrics, text, width);
  // Ever longer beginnings of the text, until one is too wide and its shortened form ends well
  // before the cut: the whole text is then shortened to the same characters.
  for (qsizetype cut = 512; cut < text.size(); cut *= 2) {
    const QString start = text.left(cut);
    if (metrics.horizontalAdvance(start) <= width) continue;
    const QString shown = metrics.elidedText(start, Qt::ElideRight, width);
    qsizetype kept = 0;
    while (kept < shown.size() && shown[kept] == start[kept]) ++kept;
    if (cut - kept >= lookAhead) return shown;
  }
  return whole(metrics, text, width);
}

}  // namespace ZelvoraElidedText
