/*
 * Gives the program's update server the host fixed at build time.
 */
#include "app/update/UpdateServer.h"

#ifndef ZANDOR_UPDATE_HOST
#define ZANDOR_UPDATE_HOST "update.invalid"
#endif

UpdateServer UpdateServer::programDefault() {
    UpdateServer server;
    server.host = QStringLiteral(ZANDOR_UPDATE_HOST);
    return server;
}
