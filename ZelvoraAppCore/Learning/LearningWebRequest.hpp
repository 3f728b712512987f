#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include "Learning/RecordJSON.hpp"
#include "Web/HttpRequest.hpp"
#include "Web/HttpResponse.hpp"
#include "Web/HttpSession.hpp"

namespace zelvora {

// The request conventions every learning web client follows. A request is resolved against the
// client's base address (an absolute path keeps only the base's scheme, host and port), takes
// nothing from a cache, attaches and keeps no cookie, waits at most 60 seconds for more data and
// sets one header, "Accept: application/json". Transport failures and cancellation reach the
// caller unchanged; an answer that is not HTTP, or has a status outside 200 to 299, fails with
// the client's own error; a body that does not fit its record fails with the decoder's error.
namespace LearningWebRequest {

// A slug or identifier as one path segment: ASCII letters and digits and - . _ ~ ! $ & ' ( ) * + ,
// : = @ stay, every other byte of the UTF-8 text becomes "%" and two upper-case hexadecimal
// digits ("a/b c" is "a%2Fb%20c"). Nothing for text that is not valid UTF-8.
std::optional<std::string> escapePathComponent(std::string_view text);

// The request for a path, or nothing when the path does not resolve against the base.
std::optional<HttpRequest> makeRequest(const QUrl& baseURL, std::string_view path, QByteArray method = "GET");

// The session's answer; nothing when the transfer ended with something that is not an HTTP
// response. Transport errors are thrown unchanged.
QCoro::Task<std::optional<HttpResponse>> transfer(std::shared_ptr<HttpSession> session, HttpRequest request,
                                                   std::stop_token stopToken);

// makeRequest, failing with the client's invalidURL.
template <class Error>
HttpRequest request(const QUrl& baseURL, std::string_view path, QByteArray method = "GET") {
  std::optional<HttpRequest> made = makeRequest(baseURL, path, std::move(method));
  if (!made) throw Error::invalidURL();
  return std::move(*made);
}

// The body of a successful answer; the client's nonHTTPResponse or httpStatus otherwise.
template <class Error>
QCoro::Task<QByteArray> perform(std::shared_ptr<HttpSession> session, HttpRequest request, std::stop_token stopToken) {
  auto transferring = transfer(std::move(session), std::move(request), std::move(stopToken));
  const std::optional<HttpResponse> response = co_await std::move(transferring);
  if (!response) throw Error::nonHTTPResponse();
  if (response->statusCode < 200 || response->statusCode > 299) throw Error::httpStatus(response->statusCode);
  co_return response->body;
}

// The body read as one record, by a decoder made for this answer.
template <class Record>
Record decode(const QByteArray& body) {
  return RecordJSON::decode<Record>(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

// GET of a path decoded as one record.
template <class Record, class Error>
QCoro::Task<Record> get(QUrl baseURL, std::shared_ptr<HttpSession> session, std::string path, std::stop_token stopToken) {
  HttpRequest made = request<Error>(baseURL, path);
  auto performing = perform<Error>(std::move(session), std::move(made), std::move(stopToken));
  const QByteArray body = co_await std::move(performing);
  co_return decode<Record>(body);
}

} // namespace LearningWebRequest

} // namespace zelvora
