#pragma once

// What a browser does to the sign-in's loopback listener, done by hand: connect to 127.0.0.1,
// send some bytes, and collect the answer until the listener closes the connection. Runs the
// calling thread's event loop meanwhile, so a listener on the same thread can answer. Main
// thread of a Qt test only.

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

#include <optional>

namespace quillmar::testing {

struct LoopbackAnswer {
  bool connected = false;
  QByteArray reply;
};

// `from` binds the sending end to another local address (127.0.0.2, say) first.
inline LoopbackAnswer sendToListener(quint16 port, const QByteArray& request,
                                     const std::optional<QHostAddress>& from = std::nullopt) {
  QTcpSocket socket;
  if (from) socket.bind(*from);
  socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
  LoopbackAnswer answer;
  answer.connected = socket.waitForConnected(5000);
  if (!answer.connected) return answer;
  socket.write(request);
  (void)QTest::qWaitFor(
      [&] {
        answer.reply += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
      },
      10000);
  answer.reply += socket.readAll();
  return answer;
}

inline QByteArray getRequest(const QByteArray& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: test\r\n\r\n";
}

}  // namespace quillmar::testing
