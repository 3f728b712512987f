/*
 * Converts the session cookie to and from JSON and gives it a text form for logs. Reader and
 * writer use the same six keys, so a stored record can be read back, and a key changed in one must
 * change in the other. Both stream operators print through description, which keeps the value out
 * of their output.
 */
#include "Account/AccountSessionCookie.hpp"

#include <cmath>
#include <ostream>

#include <QDebug>

#include "Account/AccountText.hpp"

namespace zelvora {

AccountSessionCookie AccountSessionCookie::readJSON(const RecordJSON::ObjectReader& reader) {
  AccountSessionCookie cookie;
  cookie.value = reader.required<std::string>("value");
  cookie.domain = reader.required<std::string>("domain");
  cookie.path = reader.required<std::string>("path");
  const double seconds = reader.required<double>("expiresAt");
  // The finiteness test is needed beside the bound, because a comparison with NaN is false and
  // would let it pass.
  if (!std::isfinite(seconds) || std::abs(seconds) > 1e11)
    throw EngineJSON::DecodingError("Data corrupted at " + RecordJSON::describePath(reader.path()) +
                                    ".expiresAt: not a representable point in time");
  // The cast truncates toward zero to whole clock ticks.
  cookie.expiresAt = Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
  cookie.isSecure = reader.required<bool>("isSecure");
  cookie.isHTTPOnly = reader.required<bool>("isHTTPOnly");
  return cookie;
}

void AccountSessionCookie::writeJSON(RecordJSON::ObjectWriter& writer) const {
  writer.field("value", value);
  writer.field("domain", domain);
  writer.field("path", path);
  // Counted in double, so fractions of a second are written too: 1500 ms after the epoch becomes
  // 1.5.
  writer.field("expiresAt", std::chrono::duration<double>(expiresAt.time_since_epoch()).count());
  writer.field("isSecure", isSecure);
  writer.field("isHTTPOnly", isHTTPOnly);
}

std::string AccountSessionCookie::description() const {
  return "AccountSessionCookie(value: <redacted>, domain: " + domain + ", path: " + path + ")";
}

bool operator==(const AccountSessionCookie& lhs, const AccountSessionCookie& rhs) {
  return AccountText::same(lhs.value, rhs.value) && AccountText::same(lhs.domain, rhs.domain) &&
         AccountText::same(lhs.path, rhs.path) && lhs.expiresAt == rhs.expiresAt && lhs.isSecure == rhs.isSecure &&
         lhs.isHTTPOnly == rhs.isHTTPOnly;
}

std::ostream& operator<<(std::ostream& out, const AccountSessionCookie& cookie) { return out << cookie.description(); }

QDebug operator<<(QDebug debug, const AccountSessionCookie& cookie) {
  // Restores the caller's stream settings on return, so noquote affects this record alone.
  QDebugStateSaver saver(debug);
  debug.noquote() << QString::fromStdString(cookie.description());
  return debug;
}

} // namespace zelvora
