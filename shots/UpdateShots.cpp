// The update manager against a stand-in update server on 127.0.0.1 that offers a newer
// sites configuration: the offer, then the installed file.
#include "shots/ShotRegistry.h"

#include "app/update/UpdateManagerImpl.h"
#include "config/ZDSystemSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace {
// Answers every request with the file its path ends in; the sites configuration is the
// one given, as of a later date, and is cut off half-way while `cutSites` is on.
class StandInServer : public QTcpServer {
public:
    explicit StandInServer(const QByteArray& sites) {
        connect(this, &QTcpServer::newConnection, this, [this, sites] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, sites] {
                    const QByteArray request = socket->readAll();
                    const QByteArray body =
                        request.contains("zandor_version.xml")
                            ? QByteArray("<zandor_version><siteconfig>2013-05-01</siteconfig>"
                                         "</zandor_version>\n")
                            : sites;
                    const bool cut = cutSites && body == sites;
                    socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" +
                                  (cut ? body.left(body.size() / 2) : body));
                    socket->disconnectFromHost();
                });
        });
    }

    bool cutSites = false;
};

} // namespace

ZANDOR_SHOTS(UpdateManager) {
    QFile study(shots.studyPath("sites_config.txt"));
    QByteArray sites = study.open(QIODevice::ReadOnly) ? study.readAll() : QByteArray();
    sites.replace("configDate: 2011-03-01", "configDate: 2013-05-01");
    StandInServer server(sites);
    if (!server.listen(QHostAddress::LocalHost, 0))
        return;
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // The example study's sites file as the installed default one.
    const QString sitesFile =
        ZDSystemSettings::instance().defaultValue(ZDSystemSettings::SitesConfigFile).toString();
    QDir().mkpath(QFileInfo(sitesFile).absolutePath());
    QFile::remove(sitesFile);
    QFile::copy(shots.studyPath("sites_config.txt"), sitesFile);

    UpdateServer address;
    address.host = QStringLiteral("127.0.0.1");
    address.port = server.serverPort();
    // The offer needs the default sites file active; the alternate one shows the long name.
    ZDSystemSettings& system = ZDSystemSettings::instance();
    const QVariant alternate = system.value(ZDSystemSettings::AltConfigFile);
    system.setValue(ZDSystemSettings::AltConfigFile, true);
    {
        UpdateManagerImpl manager(nullptr, "UpdateManager", false, {}, address);
        manager.show();
        Shots::waitFor([&] { return !manager.busy(); });
        shots.save(&manager, "update-manager-alternate");
    }
    system.setValue(ZDSystemSettings::AltConfigFile, false);
    {
        UpdateManagerImpl manager(nullptr, "UpdateManager", false, {}, address);
        manager.show();
        Shots::waitFor([&] { return !manager.busy(); });
        shots.save(&manager, "update-manager-offer");
        server.cutSites = true;
        manager.findChild<QPushButton*>("updateButton")->click();
        Shots::waitFor([&] { return !manager.busy(); });
        shots.save(&manager, "update-manager-download-failed");
        server.cutSites = false;
        manager.findChild<QPushButton*>("refeshButton")->click();
        Shots::waitFor([&] { return !manager.busy(); });
        manager.findChild<QPushButton*>("updateButton")->click();
        Shots::waitFor([&] { return !manager.busy(); });
        shots.save(&manager, "update-manager-installed");
    }
    system.setValue(ZDSystemSettings::AltConfigFile, alternate);
    QNetworkProxy::setApplicationProxy(proxy);
}
