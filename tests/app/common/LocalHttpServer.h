#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the network tests: each path answers as its
// route says (status, reason phrase, body, extra headers, a delay, a body cut off
// part-way, a connection held open after it, or no answer at all), and every request line and Host
// header is recorded. Unknown paths answer 404. GUI thread; it serves while the test lets events
// through.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>

class QTcpSocket;

class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    struct Route {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;   // wait this long before answering
        int cutAfter = -1; // send this many body bytes, then close; -1 sends all
        bool neverAnswer = false;
        bool lengthUnknown = false; // no Content-Length: the body ends with the connection
        bool holdOpen = false;      // after the body (or its cut part) say nothing more
    };
    struct Request {
        QByteArray line; // "GET /path HTTP/1.1"
        QByteArray host; // the Host header's value
    };

    LocalHttpServer();
    ~LocalHttpServer() override;

    // Listens on a free port of 127.0.0.1.
    bool start();
    quint16 port() const { return server.serverPort(); }

    void setRoute(const QByteArray& path, const Route& route);
    // A 200 answer with this body.
    void setBody(const QByteArray& path, const QByteArray& body);

    const QList<Request>& requests() const { return log; }
    // How many requests asked for this path.
    int countOf(const QByteArray& path) const;

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Route& route);

    QTcpServer server;
    QHash<QByteArray, Route> routes;
    QHash<QTcpSocket*, QByteArray> pending; // bytes of a request not yet complete
    QList<Request> log;
};
