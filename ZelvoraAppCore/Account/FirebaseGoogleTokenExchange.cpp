/*
 * Posts a Google ID token to the identity service and hands back the ID token found in the answer.
 * The inputs are checked before a URL and a JSON body are built, and a failed send is mapped to
 * one of the error cases. The answer then passes three checks in order: where it came from, its
 * status, its content. A requested stop is looked for at the start, after a failure and after the
 * wait, and takes precedence over the other errors there.
 */
#include "Account/FirebaseGoogleTokenExchange.hpp"

#include <optional>

#include <QList>
#include <QUrl>
#include <QUrlQuery>
#include "Concurrency/FutureFinished.hpp"

#include "Account/FirebaseGoogleTokenExchangeError.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Learning/RecordJSON.hpp"
#include "Web/HttpError.hpp"
#include "Web/HttpSession.hpp"
#include "Web/PercentEncoding.hpp"

namespace zelvora {

namespace {

using Error = FirebaseGoogleTokenExchangeError;

// Both members are optional so that an answer lacking either still decodes, and the caller decides
// which error fits.
struct ExchangeResponse {
  std::optional<std::string> idToken;
  std::optional<bool> needConfirmation;

  static ExchangeResponse readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.optional<std::string>("idToken"), reader.optional<bool>("needConfirmation")};
  }
};

// A text of nothing but whitespace counts as blank. The trimmed copy serves this test alone;
// callers pass the text on untrimmed.
bool isBlank(const std::string& text) { return QString::fromStdString(text).trimmed().isEmpty(); }

} // namespace

FirebaseGoogleTokenExchange::FirebaseGoogleTokenExchange(std::shared_ptr<HttpSession> session)
    : FirebaseGoogleTokenExchange(std::move(session), Settings()) {}

FirebaseGoogleTokenExchange::FirebaseGoogleTokenExchange(std::shared_ptr<HttpSession> session, Settings settings)
    : session_(std::move(session)), settings_(std::move(settings)) {}

std::string FirebaseGoogleTokenExchange::percentEncoded(const std::string& token) {
  // Bytes that are not UTF-8 stand for U+FFFD, as the token reaches the query as text.
  return *PercentEncoding::keepingAlphanumerics(QString::fromStdString(token).toStdString());
}

QCoro::Task<std::string> FirebaseGoogleTokenExchange::firebaseIDToken(std::string googleIDToken, std::string apiKey,
                                                                      std::string bundleIdentifier,
                                                                      std::stop_token stopToken) const {
  // Comes before the argument checks, so a stopped call reports cancellation even when the
  // configuration is missing.
  if (stopToken.stop_requested()) throw CancellationError();
  if (isBlank(apiKey) || isBlank(bundleIdentifier)) throw Error(Error::Case::configurationMissing);
  if (isBlank(googleIDToken)) throw Error(Error::Case::googleIDTokenMissing);

  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(settings_.host);
  if (settings_.port != 443) url.setPort(settings_.port);
  url.setPath(QStringLiteral("/v1/accounts:signInWithIdp"));
  QUrlQuery query;
  // Escaped beforehand because QUrlQuery leaves some characters alone: a "+" in the key would go
  // out bare instead of as "%2B".
  query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(apiKey))));
  url.setQuery(query);
  if (!url.isValid() || url.host().isEmpty()) throw Error(Error::Case::invalidURL);

  std::string body = "{";
  RecordJSON::ObjectWriter writer(body);
  // The value is itself a form-encoded text, so a "&" or "+" in the token must be escaped or it
  // would change the form. With the default settings the token "a+b" gives
  // "id_token=a%2Bb&providerId=google.com".
  writer.field("postBody", "id_token=" + percentEncoded(googleIDToken) + "&providerId=" + settings_.providerId.toStdString());
  writer.field("requestUri", settings_.requestUri.toStdString());
  writer.field("returnSecureToken", true);
  writer.field("returnIdpCredential", true);
  body += "}";

  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.timeout = std::chrono::seconds(60);
  request.headers = {{"Accept", "application/json"},
                     {"Content-Type", "application/json"},
                     {"X-Ios-Bundle-Identifier", QByteArray::fromStdString(bundleIdentifier)}};
  request.body = QByteArray::fromStdString(body);
  // Redirects are never followed: a redirect answer is judged by its status below.
  request.followsRedirectTo = [](const QUrl&) { return false; };

  std::optional<HttpResponse> response;
  try {
    QFuture<HttpResponse> sending = session_->send(std::move(request), stopToken);
    auto finished = FutureFinished(std::move(sending));
    response = co_await finished;
  } catch (const CancellationError&) {
    throw;
  } catch (const HttpError& error) {
    // The stop may be what broke the connection, so a failure seen after it counts as
    // cancellation.
    if (stopToken.stop_requested()) throw CancellationError();
    // A non-HTTP answer is let through with response still empty; the test after the handlers
    // turns it into its own case.
    if (error.code() != HttpError::Code::nonHTTPResponse) throw Error(Error::Case::transportFailure);
  } catch (const std::exception&) {
    if (stopToken.stop_requested()) throw CancellationError();
    throw Error(Error::Case::transportFailure);
  }
  // An answer that arrives after the stop is dropped, even a good one.
  if (stopToken.stop_requested()) throw CancellationError();
  if (!response) throw Error(Error::Case::nonHTTPResponse);

  const QUrl& origin = response->url;
  // Runs before the status is read, so a status from another host is not reported. QUrl gives port
  // -1 when the URL names none; with the default settings both that and an explicit 443 pass,
  // while 8443 fails.
  if (!origin.isValid() || origin.scheme() != QStringLiteral("https") || origin.host().toLower() != settings_.host.toLower() ||
      (origin.port() != -1 && origin.port() != settings_.port))
    throw Error(Error::Case::unexpectedResponseOrigin);
  if (response->statusCode < 200 || response->statusCode > 299) throw Error::httpStatus(response->statusCode);

  std::optional<ExchangeResponse> answer;
  try {
    answer = RecordJSON::decode<ExchangeResponse>(response->body.toStdString());
  } catch (const std::exception&) {
    throw Error(Error::Case::invalidResponse);
  }
  // Tested before the token, so an answer that asks for confirmation fails this way whether or not
  // it carries a token.
  if (answer->needConfirmation.value_or(false)) throw Error(Error::Case::accountConfirmationRequired);
  if (!answer->idToken || isBlank(*answer->idToken)) throw Error(Error::Case::invalidResponse);
  co_return *answer->idToken;
}

} // namespace zelvora
