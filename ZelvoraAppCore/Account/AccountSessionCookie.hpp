#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

#include "Learning/RecordJSON.hpp"

class QDebug;

namespace zelvora {

// The account service's session cookie as it is kept between runs. Its value is the session
// token: every text form of the record leaves it out, with the expiry and the flags.
struct AccountSessionCookie {
  using Clock = std::chrono::system_clock;

  // The cookie's name on the wire.
  static constexpr auto name = "zelvora_session";

  std::string value;
  std::string domain;
  std::string path;
  // Written to JSON as seconds since 1970.
  Clock::time_point expiresAt;
  bool isSecure = false;
  bool isHTTPOnly = false;

  static AccountSessionCookie readJSON(const RecordJSON::ObjectReader& reader);
  void writeJSON(RecordJSON::ObjectWriter& writer) const;

  // "AccountSessionCookie(value: <redacted>, domain: <domain>, path: <path>)".
  std::string description() const;

  friend bool operator==(const AccountSessionCookie& lhs, const AccountSessionCookie& rhs);
};

std::ostream& operator<<(std::ostream& out, const AccountSessionCookie& cookie);
QDebug operator<<(QDebug debug, const AccountSessionCookie& cookie);

} // namespace zelvora
