/*
 * Builds the requests of the learning web clients and runs their transfers. A client escapes a
 * slug with escapePathComponent, places it in a path and passes that to makeRequest; transfer then
 * sends the result. These functions report their own failures as an empty optional, which the
 * templates request and perform in the header turn into the client's error type.
 */
#include "Learning/LearningWebRequest.hpp"

#include <QString>
#include "Concurrency/FutureFinished.hpp"

#include "Text/Utf8.hpp"
#include "Web/HttpError.hpp"
#include "Web/WebServiceAddress.hpp"

namespace zelvora::LearningWebRequest {

namespace {

bool staysUnescaped(unsigned char byte) {
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) return true;
  // "/", "?", "#" and "%" are absent on purpose of the result: left bare, they would split the
  // path, start a query or fragment, or read as an escape.
  return std::string_view("-._~!$&'()*+,:=@").find(static_cast<char>(byte)) != std::string_view::npos;
}

bool isValidUTF8(std::string_view text) {
  for (std::size_t index = 0; index < text.size();) {
    const Utf8::Scalar scalar = Utf8::decode(text, index);
    // A malformed sequence reads as U+FFFD of one byte; the real U+FFFD takes three.
    if (scalar.value == U'\uFFFD' && scalar.length == 1) return false;
    index += scalar.length;
  }
  return true;
}

} // namespace

// An empty text passes and gives an empty component.
std::optional<std::string> escapePathComponent(std::string_view text) {
  if (!isValidUTF8(text)) return std::nullopt;
  // Resolving a path drops "." and ".." segments (escaped or not), so they cannot name one component.
  if (text == "." || text == "..") return std::nullopt;
  static constexpr char hexadecimal[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // The unsigned value matters: a plain char may be negative for bytes above 0x7F, and the shift
    // below would then index outside the digits.
    const auto byte = static_cast<unsigned char>(c);
    if (staysUnescaped(byte)) {
      escaped += c;
    } else {
      escaped += '%';
      // High half first: "é" is the bytes C3 A9 and becomes "%C3%A9".
      escaped += hexadecimal[byte >> 4];
      escaped += hexadecimal[byte & 0xF];
    }
  }
  return escaped;
}

std::optional<HttpRequest> makeRequest(const QUrl& baseURL, std::string_view path, QByteArray method) {
  // The path must arrive already escaped, since nothing here escapes its components. Its length is
  // passed along because a string_view need not end in a null byte.
  const std::optional<QUrl> url =
      WebServiceAddress::resolve(baseURL, QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
  if (!url || !url->isValid()) return std::nullopt;
  HttpRequest request;
  request.method = std::move(method);
  request.url = *url;
  request.headers = {{"Accept", "application/json"}};
  request.timeout = std::chrono::seconds(60);
  return request;
}

// The parameters are taken by value so that the coroutine owns them while it is suspended.
QCoro::Task<std::optional<HttpResponse>> transfer(std::shared_ptr<HttpSession> session, HttpRequest request,
                                                   std::stop_token stopToken) {
  QFuture<HttpResponse> sending = session->send(std::move(request), std::move(stopToken));
  try {
    auto finished = FutureFinished(std::move(sending));
    co_return co_await finished;
  } catch (const HttpError& error) {
    // The session reports an answer without a usable HTTP status this way.
    if (error.code() != HttpError::Code::nonHTTPResponse && error.code() != HttpError::Code::badServerResponse) throw;
  }
  co_return std::nullopt;
}

} // namespace zelvora::LearningWebRequest
