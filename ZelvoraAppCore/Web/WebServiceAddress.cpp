/*
 * Reads the base address and resolves paths against it; a setting that strict parsing rejects
 * becomes an invalid URL, for which resolve gives nothing.
 */
#include "Web/WebServiceAddress.hpp"

#include <QSettings>

namespace zelvora::WebServiceAddress {

QUrl baseURL() {
  const QString text = QSettings().value(settingsKey, QString::fromLatin1(defaultBaseURL)).toString();
  return QUrl(text, QUrl::StrictMode);
}

std::optional<QUrl> resolve(const QUrl& base, const QString& path) {
  if (!base.isValid() || base.isRelative() || base.host().isEmpty()) return std::nullopt;
  const QUrl reference(path, QUrl::StrictMode);
  if (!reference.isValid()) return std::nullopt;
  return base.resolved(reference);
}

} // namespace zelvora::WebServiceAddress
