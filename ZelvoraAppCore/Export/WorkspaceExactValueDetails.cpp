/*
 * Writes an exact rational and its digit counts as indented JSON text.
 */
#include "Export/WorkspaceExactValueDetails.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace zelvora {

std::string WorkspaceExactValueDetails::jsonText() const {
  QJsonObject object;
  // Both numbers go in as strings: as JSON numbers, long ones would lose digits.
  object.insert("numerator", QString::fromStdString(numerator));
  object.insert("denominator", QString::fromStdString(denominator));
  object.insert("numeratorDigits", static_cast<qint64>(numeratorDigits));
  object.insert("denominatorDigits", static_cast<qint64>(denominatorDigits));
  return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace zelvora
