/*
 * Checks a server for a newer sites configuration and installs it into the default sites file.
 * Downloads go through a queue, served one at a time: startNextDownload opens a temporary file in
 * targetFile and issues the request, and httpRequestFinished ends it and starts the next. refresh
 * queues the version file, whose siteconfig date is compared with the local configDate to offer an
 * update. The Update button queues the sites file, which installSitesConfig checks with
 * checkSitesFile, confirms with the user, backs up and writes. While installs are blocked, a
 * finished download waits in pendingInstall; any failure ends as a note in the Available column
 * and withdraws the offer.
 */
#include "app/update/UpdateManagerImpl.h"

#include "app/common/Clock.h"
#include "app/common/Prompts.h"
#include "app/update/SitesFileCheck.h"
#include "app/update/VQRightAlignTableItem.h"
#include "config/DateTime.h"
#include "config/ZDSystemSettings.h"
#include "ui_UpdateManager.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// The table has a single row, 0, with these four cells.
enum Column { ItemColumn = 0, CurrentColumn = 1, AvailableColumn = 2, UpdateColumn = 3 };

// A version file is a few lines; a sites configuration some hundred kilobytes.
constexpr qint64 versionFileCap = 64 * 1024;
constexpr qint64 sitesFileCap = 8 * 1024 * 1024;

// processVersionFile compares the Current cell's text with this, so an unknown local date always
// leads to an offer.
const QString unknownDate = QStringLiteral("??");

// The setting's default value, not its current one: the updater reads and replaces the default
// file even while an alternate file is chosen.
QString defaultSitesFile() {
    return ZDSystemSettings::instance().defaultValue(ZDSystemSettings::SitesConfigFile).toString();
}

bool alternateFileOn() {
    return ZDSystemSettings::instance().value(ZDSystemSettings::AltConfigFile).toBool();
}

// A server's reason phrase as a message may quote it: on one line, a line or two at most.
QString shortReason(const QByteArray& phrase) {
    constexpr int longest = 100;
    QString text = QString::fromLatin1(phrase);
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    text = text.simplified();
    if (text.size() > longest)
        text = text.left(longest - 3) + QStringLiteral("...");
    return text;
}

double dateValue(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return DateTime(bytes.constData()).value();
}

QString tooLarge() {
    return QStringLiteral("the file is too large");
}

QString notSaved() {
    return QStringLiteral("the file could not be saved");
}

QString incomplete() {
    return QStringLiteral("the answer was incomplete");
}

// Why a request ended with an error of the network.
QString failureOf(const QNetworkReply& reply) {
    switch (reply.error()) {
    case QNetworkReply::RemoteHostClosedError:
        return incomplete();
    case QNetworkReply::OperationCanceledError: // the transfer timeout
    case QNetworkReply::TimeoutError:
        return QStringLiteral("the server did not answer");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("the server could not be reached");
    default:
        return shortReason(reply.errorString().toLatin1());
    }
}

// A folder only this user can have put there and can write to.
bool isOwnFolder(const QString& path) {
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink() || !info.isWritable())
        return false;
#ifdef Q_OS_UNIX
    return info.ownerId() == ::geteuid();
#else
    return true;
#endif
}
} // namespace

// URLs are baseUrl, the server folder and the file name joined with no separator added, so the
// folder setting carries its own slashes.
UpdateManagerImpl::UpdateManagerImpl(QWidget* parent, const char* name, bool modal,
                                     Qt::WindowFlags flags, const UpdateServer& server)
    : QDialog(parent, flags), ui(std::make_unique<Ui::UpdateManager>()), server(server),
      baseUrl(QStringLiteral("http://") + server.host), remoteDir(server.folder),
      versionFileName(QStringLiteral("zandor_version.xml")),
      sitesFileName(QStringLiteral("sites_config.txt")) {
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    ui->setupUi(this);

    http = new QNetworkAccessManager(this);
    // Redirections count as failures; a stalled server must not hold the queue forever.
    http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    http->setTransferTimeout(server.transferTimeoutMs);

    // The columns share the width, but the item's name is always read in full.
    ui->updateTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->updateTable->horizontalHeader()->setSectionResizeMode(ItemColumn,
                                                              QHeaderView::ResizeToContents);
    auto* itemCell = new QTableWidgetItem(QStringLiteral("Site configuration"));
    itemCell->setFlags(Qt::ItemIsEnabled);
    ui->updateTable->setItem(0, ItemColumn, itemCell);
    for (int column : {CurrentColumn, AvailableColumn}) {
        auto* cell = new VQRightAlignTableItem(unknownDate);
        cell->setFlags(Qt::ItemIsEnabled);
        ui->updateTable->setItem(0, column, cell);
    }
    auto* check = new QTableWidgetItem(QStringLiteral("Update"));
    // Editable until a version check decides whether an update is offered.
    check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    check->setCheckState(Qt::Unchecked);
    ui->updateTable->setItem(0, UpdateColumn, check);
    // No cell shows a focus frame until the user moves into the table.
    ui->updateTable->setCurrentItem(nullptr);
    ui->updateButton->setEnabled(false);

    connect(ui->updateButton, &QPushButton::clicked, this, &UpdateManagerImpl::doUpdateButton);
    connect(ui->doneButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->refeshButton, &QPushButton::clicked, this, &UpdateManagerImpl::refresh);

    // The first version check starts as soon as the dialog is built.
    refresh();
}

// Disconnecting first keeps the finished signal that abort() emits from reaching
// httpRequestFinished of an object being destroyed.
UpdateManagerImpl::~UpdateManagerImpl() {
    if (reply) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
    // A partial download goes with its file object.
}

// The button comes back only when an update is offered, nothing is blocked and no download is
// queued.
void UpdateManagerImpl::setInstallBlocked(bool block) {
    blocked = block;
    ui->updateButton->setEnabled(offered && !blocked && downloads.empty());
    if (!blocked && pendingInstall) {
        // The item is copied before the reset, since the reset destroys the object the reference
        // would point to.
        const DownloadItem item = *pendingInstall;
        pendingInstall.reset();
        installSitesConfig(item);
    }
}

QString UpdateManagerImpl::localConfigDate() {
    QFile file(defaultSitesFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return configDateOf(file.readAll());
}

void UpdateManagerImpl::refresh() {
    ui->updateTable->item(0, ItemColumn)
        ->setText(alternateFileOn() ? QStringLiteral("Alternate Site configuration")
                                    : QStringLiteral("Site configuration"));
    // A queued download means a check or download is running: only the label changes, so one
    // request is live at a time.
    if (!downloads.empty())
        return;
    const QString current = localConfigDate();
    ui->updateTable->item(0, CurrentColumn)->setText(current.isNull() ? unknownDate : current);
    ui->updateTable->item(0, AvailableColumn)->setText(QStringLiteral("Checking..."));
    // Back from a note's lines.
    ui->updateTable->verticalHeader()->resizeSection(
        0, ui->updateTable->verticalHeader()->defaultSectionSize());
    downloads.push_back(
        makeDownloadItem(baseUrl + remoteDir + versionFileName, DownloadItem::VersionFile));
    startNextDownload();
}

QString UpdateManagerImpl::downloadFolder() {
    QDir dir(QDir::tempPath());
    // Walks down temp/WYM/Zandor, creating each level, and stops at the first level that cannot be
    // made, entered or is not the user's own.
    for (const char* name : {"WYM", "Zandor"}) {
        const QString sub = QString::fromLatin1(name);
        if (!dir.exists(sub) && !dir.mkdir(sub))
            break;
        if (!dir.cd(sub))
            break;
        // Someone else's folder could be swapped under the file: use a private one.
        if (!isOwnFolder(dir.absolutePath()))
            break;
    }
    // The deepest folder reached is used if it is the user's own, which can be a level above
    // Zandor.
    if (isOwnFolder(dir.absolutePath()))
        return dir.absolutePath();
    // Made once per dialog and reused for later downloads; if it cannot be made, the bare
    // temporary folder is used.
    if (!privateFolder) {
        privateFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zandor-XXXXXX");
        // Downloads stay after use, as they do in the shared folder.
        privateFolder->setAutoRemove(false);
    }
    return privateFolder->isValid() ? privateFolder->path() : QDir::tempPath();
}

UpdateManagerImpl::DownloadItem UpdateManagerImpl::makeDownloadItem(const QString& url, int kind) {
    DownloadItem item;
    item.kind = kind;
    item.url = url;
    // A QTemporaryFile template: the folder, the URL's last segment and "XXXXXX", e.g.
    // ".../sites_config.txtXXXXXX", the X's replaced on open.
    item.localPath = downloadFolder() + "/" + url.section('/', -1) + "XXXXXX";
    return item;
}

void UpdateManagerImpl::startNextDownload() {
    if (downloads.empty())
        return;
    DownloadItem& item = downloads.front();
    auto file = std::make_unique<QTemporaryFile>(item.localPath);
    file->setAutoRemove(true);
    // An unopenable file drops the item and reports it; the queue is not advanced, so later items
    // wait for the next start.
    if (!file->open()) {
        const QString text =
            QStringLiteral("Unable to save the file %1: %2.")
                .arg(QDir::toNativeSeparators(item.localPath), file->errorString());
        const int kind = item.kind;
        downloads.pop_front();
        showFailure(kind, notSaved());
        Prompts::information(this, QStringLiteral("HTTP"), text);
        return;
    }
    // The template gives way to the real name, which the finish handlers open.
    item.localPath = file->fileName();
    targetFile = std::move(file);

    QUrl url(item.url);
    // The server's port, never one in the host setting; port 80 is the scheme's own, so the
    // Host header then names the host alone, as HTTP clients send it.
    url.setPort(server.port == 80 ? -1 : server.port);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // AlwaysNetwork skips any cache, so a fresh version is always fetched.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(server.transferTimeoutMs);
    // Per-request state starts over; nothing is offered and the button stays off while a download
    // runs.
    requestAborted = false;
    failure.clear();
    received = 0;
    expected = -1;
    cap = item.kind == DownloadItem::VersionFile ? versionFileCap : sitesFileCap;
    offered = false;
    ui->updateButton->setEnabled(false);

    reply = http->get(request);
    // Each handler compares sender() with reply, so signals of an ended or aborted reply are
    // ignored.
    connect(reply, &QNetworkReply::metaDataChanged, this, &UpdateManagerImpl::readResponseHeader);
    connect(reply, &QIODevice::readyRead, this, &UpdateManagerImpl::readResponseData);
    connect(reply, &QNetworkReply::downloadProgress, this,
            &UpdateManagerImpl::updateDataReadProgress);
    connect(reply, &QNetworkReply::finished, this, &UpdateManagerImpl::httpRequestFinished);
}

void UpdateManagerImpl::readResponseHeader() {
    if (!reply || requestAborted || sender() != reply)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Headers can arrive before the status is known: the next metaDataChanged is awaited.
    if (!status.isValid())
        return;
    if (status.toInt() == 200) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            expected = length.toLongLong();
        // Without a Content-Length, expected stays -1 and only the received count is capped.
        if (expected > cap) {
            failure = tooLarge();
            requestAborted = true;
            reply->abort();
        }
        return;
    }
    const QString reason =
        shortReason(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    // The end of the request can arrive while the box runs: it must find it abandoned.
    failure =
        reason.isEmpty() ? QStringLiteral("the server answered %1").arg(status.toInt()) : reason;
    requestAborted = true;
    // Aborting emits finished with requestAborted set, so httpRequestFinished reports failure
    // instead of using the body.
    reply->abort();
    Prompts::information(this, QStringLiteral("Zandor"),
                         QStringLiteral("Download failed: %1.").arg(reason));
}

void UpdateManagerImpl::readResponseData() {
    if (reply && sender() == reply)
        appendBody(reply);
}

void UpdateManagerImpl::appendBody(QNetworkReply* from) {
    if (requestAborted || !targetFile)
        return;
    // The size is counted before writing, so a chunk that crosses the cap is never written: with a
    // 64 KiB cap, 60 KiB received and an 8 KiB chunk, 68 KiB ends the request as too large.
    const QByteArray chunk = from->readAll();
    received += chunk.size();
    if (received > cap)
        failure = tooLarge();
    else if (targetFile->write(chunk) != chunk.size())
        failure = notSaved();
    if (!failure.isEmpty()) {
        requestAborted = true;
        from->abort();
    }
}

void UpdateManagerImpl::updateDataReadProgress(qint64 done, qint64 total) {
    if (requestAborted || !reply || sender() != reply)
        return;
    // The caps keep both far below the bar's int range.
    ui->progressBar->setRange(0, static_cast<int>(qBound<qint64>(0, total, sitesFileCap)));
    ui->progressBar->setValue(static_cast<int>(qBound<qint64>(0, done, sitesFileCap)));
}

// The temporary file is set to remove itself, so resetting it deletes the partial download.
void UpdateManagerImpl::discardDownload() {
    if (targetFile) {
        targetFile->close();
        targetFile.reset(); // removes the file
    }
    if (!downloads.empty())
        downloads.pop_front();
}

void UpdateManagerImpl::httpRequestFinished() {
    auto* ended = qobject_cast<QNetworkReply*>(sender());
    if (!ended || ended != reply)
        return;
    // The last bytes are taken only from a reply that ended without error.
    if (ended->error() == QNetworkReply::NoError)
        appendBody(ended);
    // Clearing reply first makes any late signal of this reply fail the sender checks; deleteLater
    // keeps it readable below.
    reply = nullptr;
    ended->deleteLater();
    bool good = !requestAborted && ended->error() == QNetworkReply::NoError &&
                ended->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    // A body shorter than the announced Content-Length counts as incomplete.
    if (good && expected >= 0 && received < expected) {
        good = false;
        failure = incomplete();
    }
    if (good && (!targetFile || !targetFile->flush())) {
        good = false;
        failure = notSaved();
    }
    if (!good) {
        const int kind = downloads.empty() ? DownloadItem::VersionFile : downloads.front().kind;
        const QString why = failure.isEmpty() ? failureOf(*ended) : failure;
        discardDownload();
        showFailure(kind, why);
        return;
    }
    idleProgress();
    // Closed before processing so its bytes are on disk when the file is opened again by name.
    targetFile->close();
    // A completed download stays in the temporary folder.
    targetFile->setAutoRemove(false);
    targetFile.reset();
    // Copied because the item is popped below; it is popped only after processing, so the queue
    // stays busy while installSitesConfig's message boxes run and refresh and the Update button do
    // nothing.
    const DownloadItem item = downloads.front();
    if (item.kind == DownloadItem::VersionFile)
        processVersionFile(item);
    else
        installSitesConfig(item);
    downloads.pop_front();
    if (!downloads.empty())
        startNextDownload();
}

void UpdateManagerImpl::processVersionFile(const DownloadItem& item) {
    QTableWidgetItem* available = ui->updateTable->item(0, AvailableColumn);
    available->setText(unknownDate);
    QFile file(item.localPath);
    QDomDocument document;
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    const QDomNodeList configs = document.elementsByTagName(QStringLiteral("siteconfig"));
    if (!configs.isEmpty()) {
        const QDomNode text = configs.at(0).firstChild();
        if (text.isText())
            available->setText(text.nodeValue());
    }

    // An unknown local date always offers; an alternate file never does; otherwise an update is
    // offered unless the available date is not later than the current one.
    const QString current = ui->updateTable->item(0, CurrentColumn)->text();
    if (current == unknownDate)
        offerUpdate(true);
    else if (alternateFileOn())
        offerUpdate(false);
    else
        offerUpdate(!(dateValue(available->text()) <= dateValue(current)));
}

void UpdateManagerImpl::offerUpdate(bool offer) {
    showOffer(offer);
    emit updateStatus(offer ? UpdateAvailable : NoUpdate);
}

void UpdateManagerImpl::showOffer(bool offer) {
    offered = offer;
    QTableWidgetItem* check = ui->updateTable->item(0, UpdateColumn);
    check->setCheckState(offer ? Qt::Checked : Qt::Unchecked);
    // Unoffered, the box is unticked and disabled, so the user cannot ask for a download.
    check->setFlags(offer ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsUserCheckable);
    ui->updateButton->setEnabled(offer && !blocked);
}

void UpdateManagerImpl::idleProgress() {
    // An unknown length made the bar busy: its range goes back as well.
    ui->progressBar->setRange(0, 100);
    ui->progressBar->reset();
}

// A failed version check shows a fixed note; a failed sites download shows its reason.
void UpdateManagerImpl::showFailure(int kind, const QString& why) {
    idleProgress();
    ui->updateTable->item(0, AvailableColumn)
        ->setText(kind == DownloadItem::VersionFile ? QStringLiteral("Update check failed")
                                                    : QStringLiteral("Download failed: ") + why);
    // The note is read in full: the row grows to its wrapped lines.
    ui->updateTable->resizeRowToContents(0);
    // Nothing is offered until a new check: whether the server has an update is not known.
    showOffer(false);
}

void UpdateManagerImpl::doUpdateButton() {
    if (!downloads.empty() || blocked)
        return;
    // With the box unticked nothing is queued and startNextDownload returns at once.
    if (ui->updateTable->item(0, UpdateColumn)->checkState() == Qt::Checked)
        downloads.push_back(
            makeDownloadItem(baseUrl + remoteDir + sitesFileName, DownloadItem::SitesConfigFile));
    startNextDownload();
}

void UpdateManagerImpl::installSitesConfig(const DownloadItem& item) {
    if (blocked) {
        // A run reads the sites configuration: install when it has ended.
        pendingInstall = item;
        return;
    }
    QFile downloaded(item.localPath);
    QByteArray bytes;
    if (downloaded.open(QIODevice::ReadOnly))
        bytes = downloaded.read(sitesFileCap + 1);
    // The file in force, to tell what the new one drops of it.
    QFile inForce(defaultSitesFile());
    QByteArray inForceBytes;
    const bool hasCurrent = inForce.open(QIODevice::ReadOnly);
    if (hasCurrent)
        inForceBytes = inForce.readAll();
    const SitesFileCheck check =
        bytes.size() > sitesFileCap
            ? SitesFileCheck{QStringLiteral("The file is too large."), QString()}
            : checkSitesFile(bytes, hasCurrent ? &inForceBytes : nullptr);
    if (!check.refusal.isEmpty()) {
        Prompts::information(
            this, QStringLiteral("Zandor"),
            QStringLiteral("Downloaded configuration file is not valid. Aborting.\n") +
                check.refusal);
        return;
    }
    // Anything but Yes to the dropped-sites question leaves the file in force untouched.
    if (!check.question.isEmpty() &&
        Prompts::question(this, QStringLiteral("Zandor"), check.question) != QMessageBox::Yes)
        return;
    // No backup, no install: the old file is never replaced without its copy.
    if (!backupSitesConfig()) {
        Prompts::information(
            this, QStringLiteral("Zandor"),
            QStringLiteral("Unable to save current configuration file. Aborting."));
        return;
    }
    const QString path = defaultSitesFile();
    // The folder of the default file may not exist yet on a first install.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes aside and replaces the file only on commit, so a failed write leaves the
    // old file whole.
    QSaveFile out(path);
    // The file is Latin-1: its bytes go in unchanged.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        Prompts::information(this, QStringLiteral("Zandor"),
                             QStringLiteral("Unable to write new configuration file. Aborting. ") +
                                 out.errorString());
        return;
    }
    ui->updateTable->item(0, AvailableColumn)->setText(QStringLiteral("Done."));
    // The Current cell is read back from the installed file; the offer is withdrawn and listeners
    // told.
    const QString current = localConfigDate();
    ui->updateTable->item(0, CurrentColumn)->setText(current.isNull() ? unknownDate : current);
    offerUpdate(false);
    emit sitesConfigUpdated();
}

bool UpdateManagerImpl::backupSitesConfig() {
    const QString path = defaultSitesFile();
    QFile old(path);
    if (!old.exists())
        return true; // nothing to back up
    // A file that is there but cannot be read must not be replaced without its copy.
    if (!old.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = old.readAll();
    old.close();
    // The copy is named by today's date, so a second install on the same day replaces that day's
    // backup.
    QSaveFile backup(path + "." + Clock::now().toString(QStringLiteral("yyyyMMdd")));
    return backup.open(QIODevice::WriteOnly) && backup.write(bytes) == bytes.size() &&
           backup.commit();
}
