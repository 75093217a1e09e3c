/*
 * Serves canned answers over loopback. accept adopts each new socket and routes its reads to
 * readFrom, which buffers that socket's bytes until a blank line ends the head. It then logs the
 * request line and Host header and picks the route for the path, or a 404. answer writes the
 * status line, the headers and the body as the route's flags say. Sockets are parented to the
 * server and deleted once they disconnect.
 */
#include "common/LocalHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

LocalHttpServer::LocalHttpServer() {
    connect(&server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
}

LocalHttpServer::~LocalHttpServer() {
    server.close();
}

bool LocalHttpServer::start() {
    // Port 0 lets the system choose a free port, which port() then reports.
    return server.listen(QHostAddress::LocalHost, 0);
}

void LocalHttpServer::setRoute(const QByteArray& path, const Route& route) {
    routes.insert(path, route);
}

void LocalHttpServer::setBody(const QByteArray& path, const QByteArray& body) {
    Route route;
    route.body = body;
    setRoute(path, route);
}

int LocalHttpServer::countOf(const QByteArray& path) const {
    int n = 0;
    for (const Request& r : log)
        if (r.line.split(' ').value(1) == path)
            ++n;
    return n;
}

void LocalHttpServer::accept() {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::readFrom(QTcpSocket* socket) {
    QByteArray& bytes = pending[socket];
    bytes += socket->readAll();
    const int end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    // Skipping end + 4 drops the head and its blank line; any bytes after it stay buffered for
    // this socket.
    bytes.remove(0, end + 4);
    Request request;
    request.line = lines.value(0).trimmed();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        // Header names are matched without regard to case; mid(5) skips "host:".
        if (line.toLower().startsWith("host:"))
            request.host = line.mid(5).trimmed();
    }
    log.append(request);

    Route route;
    const QByteArray path = request.line.split(' ').value(1);
    if (routes.contains(path)) {
        route = routes.value(path);
    } else {
        route.status = 404;
        route.reason = "Not Found";
    }
    if (route.neverAnswer)
        return;
    if (route.delayMs > 0) {
        // The guard becomes null if the socket disconnects and is deleted during the delay, so the
        // timer then sends nothing.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(route.delayMs, this, [this, guard, route] {
            if (guard)
                answer(guard, route);
        });
        return;
    }
    answer(socket, route);
}

void LocalHttpServer::answer(QTcpSocket* socket, const Route& route) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " " + route.reason + "\r\n";
    if (!route.lengthUnknown)
        head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& header : route.headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "\r\n";
    socket->write(head);
    // For example, cutAfter 3 with the body "hello" sends "hel" while Content-Length still says 5,
    // so the client sees a short body.
    socket->write(route.cutAfter >= 0 ? route.body.left(route.cutAfter) : route.body);
    socket->flush();
    if (!route.holdOpen)
        socket->disconnectFromHost();
}
