#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace zelvora::testing {

// A small HTTP/1.1 server on 127.0.0.1 (or another loopback address) for the web clients' tests,
// plain or over TLS. It lives on the test's thread, so the test must run an event loop
// (testing::waitFor) while a client talks to it. Each connection carries one request and is
// closed after the answer. Every request is kept as it arrived, raw bytes included.
class LocalHttpServer {
public:
  struct Request {
    QByteArray method;
    // The path and query as sent.
    QByteArray target;
    // Names in lower case; of a repeated header the last one.
    std::map<QByteArray, QByteArray> headers;
    QByteArray body;
    // The whole request as it arrived.
    QByteArray raw;

    std::optional<QByteArray> header(const QByteArray& name) const {
      auto found = headers.find(name.toLower());
      return found == headers.end() ? std::nullopt : std::optional(found->second);
    }
  };

  struct Response {
    int status = 200;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
  };

  // Nothing: the connection is held open without an answer until answerHeld().
  using Handler = std::function<std::optional<Response>(const Request&)>;

  struct Options {
    QHostAddress address = QHostAddress::LocalHost;
    // Serves https with this configuration's certificate when set.
    std::optional<QSslConfiguration> tls;
  };

  explicit LocalHttpServer(Handler handler) : LocalHttpServer(std::move(handler), Options{}) {}

  LocalHttpServer(Handler handler, const Options& options) : handler_(std::move(handler)), tls_(options.tls.has_value()) {
    if (options.tls) {
      auto server = std::make_unique<QSslServer>();
      server->setSslConfiguration(*options.tls);
      server_ = std::move(server);
    } else {
      server_ = std::make_unique<QTcpServer>();
    }
    server_->listen(options.address, 0);
    // A TLS connection is pending once its handshake is done; a plain one at once.
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] { acceptConnections(); });
  }

  // http://127.0.0.1:<port>, or https for a TLS server.
  QUrl baseURL() const {
    return QUrl(QStringLiteral("%1://%2:%3")
                    .arg(tls_ ? "https" : "http", server_->serverAddress().toString())
                    .arg(server_->serverPort()));
  }
  QUrl url(const QString& path) const { return baseURL().resolved(QUrl(path)); }

  // Every complete request received so far, in order.
  const std::vector<Request>& requests() const { return requests_; }

  // Answers the oldest request still held; false when none is.
  bool answerHeld(const Response& response) {
    while (!held_.empty()) {
      QPointer<QTcpSocket> socket = held_.front();
      held_.erase(held_.begin());
      if (socket) {
        answer(*socket, response);
        return true;
      }
    }
    return false;
  }

private:
  void acceptConnections() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        if (auto request = parse(*buffer)) {
          buffer->clear();
          requests_.push_back(*request);
          if (auto response = handler_(*request)) answer(*socket, *response);
          else held_.emplace_back(socket);
        }
      });
    }
  }

  // The request once the whole of it has arrived.
  static std::optional<Request> parse(const QByteArray& data) {
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0) return std::nullopt;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length = request.header("content-length").value_or("0").toLongLong();
    if (data.size() - headerEnd - 4 < length) return std::nullopt;
    request.body = data.mid(headerEnd + 4, length);
    request.raw = data.left(headerEnd + 4 + length);
    return request;
  }

  static void answer(QTcpSocket& socket, const Response& response) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    if (response.status != 204 && response.status != 304)
      head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    socket.write(head + "\r\n" + response.body);
    socket.disconnectFromHost();
  }

  std::unique_ptr<QTcpServer> server_;
  Handler handler_;
  bool tls_;
  std::vector<Request> requests_;
  std::vector<QPointer<QTcpSocket>> held_;
};

} // namespace zelvora::testing
