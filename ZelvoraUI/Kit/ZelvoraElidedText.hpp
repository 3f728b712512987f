#pragma once
// Text shortened to a width with an ellipsis at its end, as QFontMetricsF::elidedText shortens it,
// in time that does not grow with the length of the text: a 100,000-letter name was shaped whole,
// twice, each time a label showing it was laid out, though only its first few letters are seen.

#include <QFont>
#include <QString>

namespace ZelvoraElidedText {

// `text` as it is when it fits in `width` set in `font`, or as much of it as fits before an
// ellipsis.
QString right(const QFont& font, const QString& text, double width);

}  // namespace ZelvoraElidedText
