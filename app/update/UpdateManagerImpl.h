#pragma once
// The update manager: a non-modal dialog that asks the update server which sites
// configuration is current, compares that date with the local default sites-configuration
// file, and on request downloads, checks, backs up and installs the new file. It tells the
// main window about an available update (updateStatus) and an installed one
// (sitesConfigUpdated).
//
// GUI thread only; the HTTP exchange is asynchronous. The main window creates it as its
// child at start-up; the HTTP client and the replies are children of the dialog.
#include "app/update/UpdateServer.h"

#include <QDialog>
#include <QString>

#include <list>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;
class QTemporaryFile;

namespace Ui {
class UpdateManager;
}

class UpdateManagerImpl : public QDialog {
    Q_OBJECT

public:
    enum Status { NoUpdate = 0, UpdateAvailable = 1 };
    Q_ENUM(Status)

    // One file to fetch and what to do with it when it has arrived.
    struct DownloadItem {
        enum Kind { VersionFile = 0, SitesConfigFile = 1 };
        int kind = VersionFile;
        QString url;
        // The template of the local file until the download opens it, then its real name.
        QString localPath;
    };

    // Starts the first version check at once.
    UpdateManagerImpl(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags,
                      const UpdateServer& server = UpdateServer::programDefault());
    ~UpdateManagerImpl() override;

    // While a run is active the sites configuration must not change: checks go on, Update
    // stays disabled, and a download that arrives meanwhile is installed when unblocked.
    void setInstallBlocked(bool blocked);
    bool installBlocked() const { return blocked; }
    // A request is in progress.
    bool busy() const { return !downloads.empty(); }

    // The date of the "configDate" line of the default sites-configuration file; null when
    // the file, the line or a single date on it is missing.
    static QString localConfigDate();

public slots:
    // Relabels the row and, when no request is in progress, checks the server again.
    void refresh();

signals:
    void updateStatus(UpdateManagerImpl::Status status);
    void sitesConfigUpdated();

private slots:
    void doUpdateButton();
    void httpRequestFinished();
    void readResponseHeader();
    void readResponseData();
    void updateDataReadProgress(qint64 done, qint64 total);

private:
    DownloadItem makeDownloadItem(const QString& url, int kind);
    void startNextDownload();
    void appendBody(QNetworkReply* from);
    void discardDownload();
    void processVersionFile(const DownloadItem& item);
    void installSitesConfig(const DownloadItem& item);
    bool backupSitesConfig();
    // Shows whether an update is offered: the check item, Update, and the signal.
    void offerUpdate(bool offered);
    // The same without the signal.
    void showOffer(bool offered);
    // A request that failed: a note in the table in place of the available version, the
    // progress bar idle, nothing offered until the next check.
    void showFailure(int kind, const QString& why);
    void idleProgress();
    QString downloadFolder();

    std::unique_ptr<Ui::UpdateManager> ui;
    std::list<DownloadItem> downloads; // the front item is the request in progress
    QNetworkAccessManager* http = nullptr;
    QNetworkReply* reply = nullptr;
    std::unique_ptr<QTemporaryFile> targetFile;
    std::unique_ptr<QTemporaryDir> privateFolder; // when the shared one is not ours
    UpdateServer server;
    QString baseUrl;
    QString remoteDir;
    QString versionFileName;
    QString sitesFileName;
    bool requestAborted = false;
    QString failure;      // why the current request was abandoned; "" when it was not
    qint64 received = 0;  // body bytes of the current request
    qint64 expected = -1; // its Content-Length; -1 when not given
    qint64 cap = 0;       // the most a download of its kind may hold
    bool offered = false;
    bool blocked = false;
    std::optional<DownloadItem> pendingInstall;
};
