/*
 * Filters the typed text down to a division count through parseDivisions, the one gate that the
 * equation, the edits and the end of editing share, while the editing flag marks where a run of
 * edits begins.
 */
#include "Kit/WorkspaceAngularIntervalDraft.hpp"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// True for an empty text too, so callers test for emptiness themselves.
bool asciiDigitsOnly(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

std::optional<std::int64_t> WorkspaceAngularIntervalDraft::parseDivisions(const QString& text) {
  if (text.isEmpty() || !asciiDigitsOnly(text)) return std::nullopt;
  const QByteArray digits = text.toLatin1();
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
  // from_chars reports overflow as an error, so digits beyond 64 bits are refused rather than
  // wrapped.
  if (error != std::errc() || end != digits.constData() + digits.size() || value < 3) return std::nullopt;
  return value;
}

std::optional<QString> WorkspaceAngularIntervalDraft::equationLatex(const QString& text) {
  const auto count = parseDivisions(text);
  if (!count) return std::nullopt;
  char buffer[64];
  // 7 divisions give "51.429"; 16 give "22.500", which is cut to "22.5" below.
  std::snprintf(buffer, sizeof buffer, "%.3f", 360.0 / double(*count));
  static const QRegularExpression trailingZeros(R"(\.?0+$)");
  QString degrees = QString::fromLatin1(buffer);
  // Only the fraction's zeros go: "360.000" keeps its integer part.
  const auto match = trailingZeros.match(degrees, degrees.indexOf(u'.'));
  if (match.hasMatch()) degrees.truncate(match.capturedStart());
  return QStringLiteral("360^\\circ / %1 = %2^\\circ").arg(*count).arg(degrees);
}

std::optional<WorkspaceAngularIntervalDraft::Edit> WorkspaceAngularIntervalDraft::applyText(const QString& typed,
                                                                                         std::int64_t current) {
  if (!typed.isEmpty() && !asciiDigitsOnly(typed)) {
    text = QString::number(current);
    return std::nullopt;
  }
  text = typed;
  const auto count = parseDivisions(typed);
  if (!count || *count == current) return std::nullopt;
  // With 12 current, "1" is stored without an edit, "16" gives {16, true}, and "160" then gives
  // {160, false}, as editing stays set until endEditing.
  const Edit edit{*count, !editing};
  editing = true;
  return edit;
}

void WorkspaceAngularIntervalDraft::endEditing(std::int64_t current) {
  editing = false;
  if (!parseDivisions(text)) text = QString::number(current);
}
