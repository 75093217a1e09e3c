#pragma once
// Where the update manager asks for the current sites configuration: one deployment value
// that the main window hands in. Every file is fetched from `folder` on `host` at `port`;
// tests point it at a server of their own on 127.0.0.1.
#include <QString>
#include <QtGlobal>

struct UpdateServer {
    QString host;
    quint16 port = 80;
    QString folder = QStringLiteral("/downloads/toolshed/");
    // A request that has moved no data for this long is given up.
    int transferTimeoutMs = 30000;

    // The program's server: the host set when the program was configured
    // (ZANDOR_UPDATE_HOST), port 80, the folder above.
    static UpdateServer programDefault();
};
