/*
 * Each call builds a session with the default configuration and a thread of its own.
 */
#include "Web/EphemeralURLSession.hpp"

namespace zelvora {

std::shared_ptr<HttpSession> makeEphemeralURLSession() {
  return std::make_shared<HttpSession>(HttpSession::Configuration{});
}

} // namespace zelvora
