#pragma once
// A small HTTP server on 127.0.0.1 for download tests: answers GET requests from a table of
// paths, counts the requests per path and closes each connection after its answer. An answer may
// trickle: its header promises a length and its body comes one byte per interval. It serves only
// the loopback address and stops with the test.

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

namespace testenv {

class Http_Server {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string location;  // for redirects
    // When not 0: the header says trickle_length bytes, which then come one every trickle_ms.
    int trickle_ms = 0;
    qsizetype trickle_length = 0;
  };

  Http_Server() {
    server_ = std::make_unique<QTcpServer>();
    server_->listen(QHostAddress::LocalHost, 0);
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
      while (QTcpSocket* s = server_->nextPendingConnection()) {
        auto buf = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
          *buf += s->readAll();
          const int end = buf->indexOf("\r\n\r\n");
          if (end < 0) return;
          const QList<QByteArray> first = buf->left(buf->indexOf("\r\n")).split(' ');
          const std::string path = first.size() > 1 ? first[1].toStdString() : "";
          ++requests_[path];
          Answer a{404, "not found", ""};
          if (auto it = routes_.find(path); it != routes_.end()) a = it->second;
          const qsizetype length = a.trickle_ms ? a.trickle_length : static_cast<qsizetype>(a.body.size());
          QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
          out += "Content-Length: " + QByteArray::number(length) + "\r\n";
          if (!a.location.empty()) out += "Location: " + QByteArray::fromStdString(a.location) + "\r\n";
          out += "Connection: close\r\n\r\n";
          if (a.trickle_ms) {
            s->write(out);
            // The timer belongs to the socket: it ends when the client hangs up.
            auto* drip = new QTimer(s);
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(drip, &QTimer::timeout, s, [s, drip, sent, length] {
              s->write("x", 1);
              if (++*sent < length) return;
              drip->stop();
              s->disconnectFromHost();
            });
            drip->start(a.trickle_ms);
            return;
          }
          out += QByteArray::fromStdString(a.body);
          s->write(out);
          s->disconnectFromHost();
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }

  bool listening() const { return server_->isListening(); }
  // "http://127.0.0.1:PORT"
  std::string base() const { return "http://127.0.0.1:" + std::to_string(server_->serverPort()); }
  void set(const std::string& path, std::string body, int status = 200) { routes_[path] = {status, std::move(body), ""}; }
  void redirect(const std::string& path, const std::string& to) { routes_[path] = {302, "", to}; }
  // A 200 answer of length bytes, one byte every interval_ms.
  void trickle(const std::string& path, qsizetype length, int interval_ms) {
    routes_[path] = {200, "", "", interval_ms, length};
  }
  int requests(const std::string& path) const {
    auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
  }
  int total_requests() const {
    int n = 0;
    for (const auto& [p, k] : requests_) n += k;
    return n;
  }

 private:
  std::unique_ptr<QTcpServer> server_;
  std::map<std::string, Answer> routes_;
  std::map<std::string, int> requests_;
};

}  // namespace testenv
