#pragma once

#include <optional>

#include <QString>
#include <QUrl>

namespace zelvora {

// The one base address below which the application finds every path of its web service.
namespace WebServiceAddress {

// The settings key of the base address.
inline constexpr auto settingsKey = "web-service-base-url";
inline constexpr auto defaultBaseURL = "https://zelvora.org";

// The base address from the settings, or the default when none is set.
QUrl baseURL();

// The absolute address of an absolute path below the base: only the base's scheme, host and
// port are kept. Nothing when the base is not an absolute address.
std::optional<QUrl> resolve(const QUrl& base, const QString& path);

} // namespace WebServiceAddress

} // namespace zelvora
