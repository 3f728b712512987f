/*
 * Decodes the text strictly, then goes through it one code point at a time, copying it as UTF-8 or
 * escaping its bytes.
 */
#include "Web/PercentEncoding.hpp"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringDecoder>

namespace zelvora::PercentEncoding {

namespace {

bool isUnreserved(char32_t scalar) {
  if (scalar == U'-' || scalar == U'.' || scalar == U'_' || scalar == U'~') return true;
  switch (QChar::category(scalar)) {
  case QChar::Letter_Uppercase:
  case QChar::Letter_Lowercase:
  case QChar::Letter_Titlecase:
  case QChar::Letter_Modifier:
  case QChar::Letter_Other:
  case QChar::Mark_NonSpacing:
  case QChar::Mark_SpacingCombining:
  case QChar::Mark_Enclosing:
  case QChar::Number_DecimalDigit:
  case QChar::Number_Letter:
  case QChar::Number_Other:
    return true;
  default:
    return false;
  }
}

} // namespace

std::optional<std::string> keepingAlphanumerics(std::string_view text) {
  // Stateless makes a sequence cut off at the end of the text an error too, instead of keeping it
  // for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (decoder.hasError()) return std::nullopt;
  std::string encoded;
  for (const char32_t scalar : decoded.toUcs4()) {
    const QByteArray utf8 = QString::fromUcs4(&scalar, 1).toUtf8();
    if (isUnreserved(scalar)) {
      encoded += utf8.toStdString();
      continue;
    }
    for (const char byte : utf8) {
      static constexpr char hex[] = "0123456789ABCDEF";
      // Where char is signed, a byte such as 0xE2 would be negative and index before the table. As
      // an octet it gives 14 and 2, so the euro sign becomes %E2%82%AC.
      const auto octet = static_cast<unsigned char>(byte);
      encoded += {'%', hex[octet >> 4], hex[octet & 0xF]};
    }
  }
  return encoded;
}

} // namespace zelvora::PercentEncoding
