#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>

#include <QByteArray>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace zelvora {

class HttpSession;

// The body of one public catalogue of the web service: a GET of the absolute path below the
// base address (only its scheme, host and port count) that asks for JSON, waits at most 60
// seconds for data and accepts only a status from 200 to 299 (else HttpError badServerResponse,
// whatever the body). A base from which no address can be formed fails with badURL and sends
// nothing; transfer failures pass on unchanged. A cap, when given, limits the body below the
// session's own.
QCoro::Task<QByteArray> downloadCatalog(HttpSession& session, QUrl baseURL, const char* path,
                                        std::optional<std::int64_t> maximumBodyBytes, std::stop_token stopToken);

} // namespace zelvora
