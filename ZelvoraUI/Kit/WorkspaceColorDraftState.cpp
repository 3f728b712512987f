/*
 * Checks a colour text and bounds its length, each as a pure function that touches no drafts or
 * swatches.
 */
#include "Kit/WorkspaceColorDraftState.hpp"

#include <charconv>

std::optional<CanvasColor> WorkspaceColorDraftState::parseHexColor(const QString& text) {
  if (text.size() != 7 || text[0] != u'#') return std::nullopt;
  QByteArray digits = text.mid(1).toLatin1();
  if (digits.startsWith('+')) digits.remove(0, 1);
  std::uint32_t value = 0;
  const char* end = digits.constData() + digits.size();
  const auto [stop, error] = std::from_chars(digits.constData(), end, value, 16);
  if (digits.isEmpty() || error != std::errc() || stop != end) return std::nullopt;
  // "#FF8000" splits into 255, 128 and 0, giving 1.0, about 0.502 and 0.
  return CanvasColor{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1};
}

QString WorkspaceColorDraftState::truncatedColorText(const QString& text) {
  constexpr qsizetype limit = 32;
  if (text.size() <= limit) return text;
  QString cut = text.left(limit);
  // The replacement takes the place of the lone half, so the result still has 32 units.
  if (cut.back().isHighSurrogate()) cut.back() = QChar::ReplacementCharacter;
  return cut;
}
