#pragma once

#include <memory>

#include "Web/HttpSession.hpp"

namespace zelvora {

// A new session that shares nothing with any other: it keeps no cookies (its jar stores none),
// no cache and no credentials, caps each answer's body at 16 MiB as it arrives, and ends a request
// after 60 seconds without data. Redirects follow the session's address rule unless the request
// decides its own.
std::shared_ptr<HttpSession> makeEphemeralURLSession();

} // namespace zelvora
