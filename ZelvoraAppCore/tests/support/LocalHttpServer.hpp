#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace zelvora::testing {

// A small HTTP/1.1 server on 127.0.0.1 for the web clients' tests. It lives on the test's
// thread, so the test must run an event loop (testing::waitFor) while a client talks to it.
// Each connection carries one request and is closed after the answer.
class LocalHttpServer {
public:
  struct Request {
    QByteArray method;
    // The path and query as sent.
    QByteArray target;
    // Names in lower case.
    std::map<QByteArray, QByteArray> headers;
    QByteArray body;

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

  // Nothing: the connection stays open without an answer.
  using Handler = std::function<std::optional<Response>(const Request&)>;

  explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { acceptConnections(); });
  }

  // http://127.0.0.1:<port>
  QUrl baseURL() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }
  QUrl url(const QString& path) const { return baseURL().resolved(QUrl(path)); }

  // Every complete request received so far, in order.
  const std::vector<Request>& requests() const { return requests_; }

private:
  void acceptConnections() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        if (auto request = parse(*buffer)) {
          buffer->clear();
          requests_.push_back(*request);
          if (auto response = handler_(*request)) answer(*socket, *response);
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

  QTcpServer server_;
  Handler handler_;
  std::vector<Request> requests_;
};

} // namespace zelvora::testing
