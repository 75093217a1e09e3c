/*
 * The main window owns the editor, the sites dialog, the status, manual and sites-configuration
 * text windows, the results manager, the update manager and the worker thread, and it wires the
 * menu actions to them. A run goes from doRunAction through setRunActive(true) to the worker
 * start. The worker reports back only through posted ComputationEvents, which customEvent turns
 * into status lines, boxes and progress. A Finished or Canceled event from source "CaptHist" ends
 * the run, and until then editing actions are blocked or skipped. The process-wide updater folder,
 * update server and worker factory overrides must be set before the window is built.
 */
#include "app/main/ZandorWindowImpl.h"

#include "app/common/Latin1.h"

#include "app/common/Clock.h"
#include "app/common/Prompts.h"
#include "app/common/TextWindowSimple.h"
#include "app/convert/DataConverterImpl.h"
#include "app/editor/ConfigWidgetImpl.h"
#include "app/main/InfoDialog.h"
#include "app/results/ResultsManagerImpl.h"
#include "app/sites/SitesConfigDialog.h"
#include "config/DateTime.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/PassSettings.h"
#include "engine/ZDComputationThread.h"
#include "ui_ZandorWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QWhatsThis>

#include <sstream>

namespace {

const char* const title = "Zandor";
const char* const configFilter = "Zandor Config (*.zdc);;All files (*.*)";

// Function-local statics exist at first use, whatever the order of static initialisation; an empty
// folder means the program's own folder.
QString& updaterFolderOverride() {
    static QString folder;
    return folder;
}

// Empty means UpdateServer::programDefault().
std::optional<UpdateServer>& updateServerOverride() {
    static std::optional<UpdateServer> server;
    return server;
}

// An empty factory means the window builds a ZDComputationThread itself.
ZandorWindowImpl::WorkerFactory& workerFactory() {
    static ZandorWindowImpl::WorkerFactory factory;
    return factory;
}

// The worker's error texts are the program's own sentences, but they quote file names and
// reasons taken from the files; the box shows rich text, so everything is escaped except
// the emphasis the engine itself writes.
QString errorBoxText(const QString& text) {
    // Example: 'Bad <strong>row</strong> in a<b>.csv' becomes 'Bad <strong>row</strong> in
    // a&lt;b&gt;.csv', so only the engine's emphasis tags survive as markup.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1String("&lt;strong&gt;"), QLatin1String("<strong>"));
    html.replace(QLatin1String("&lt;/strong&gt;"), QLatin1String("</strong>"));
    return html;
}

// The status window shows plain text: there the engine's emphasis is the words alone.
QString statusLine(const QString& text) {
    QString line = text;
    line.remove(QLatin1String("<strong>"));
    line.remove(QLatin1String("</strong>"));
    return line;
}

} // namespace

QString ZandorWindowImpl::defaultUpdaterProgram() {
    const QString folder = updaterFolderOverride().isEmpty()
                               ? QCoreApplication::applicationDirPath()
                               : updaterFolderOverride();
    // updater.exe in the override folder, or in the program's folder when there is none;
    // absoluteFilePath resolves a relative override against the working directory.
    return QFileInfo(folder + "/updater.exe").absoluteFilePath();
}

void ZandorWindowImpl::setUpdaterFolder(const QString& folder) {
    updaterFolderOverride() = folder;
}

void ZandorWindowImpl::setUpdateServer(const std::optional<UpdateServer>& server) {
    updateServerOverride() = server;
}

UpdateServer ZandorWindowImpl::updateServer() {
    return updateServerOverride().value_or(UpdateServer::programDefault());
}

void ZandorWindowImpl::setWorkerFactory(WorkerFactory factory) {
    workerFactory() = std::move(factory);
}

ZandorWindowImpl::ZandorWindowImpl(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), ui(std::make_unique<Ui::ZandorWindow>()) {
    // A null name leaves Qt's default object name.
    if (name)
        setObjectName(QString::fromLatin1(name));
    ui->setupUi(this);

    ZDSystemSettings& system = ZDSystemSettings::instance();
    // A stored file that no longer loads is said once: the defaults stay, and the next
    // start does not try it again.
    const QString stored = system.value(ZDSystemSettings::Configfile).toString();
    if (!stored.isEmpty() && !loadRunConfiguration(stored))
        system.setValue(ZDSystemSettings::Configfile, QString());

    sitesDialog = new SitesConfigDialog(this, {});
    sitesDialog->refreshSitesConfig();

    configWidget = new ConfigWidgetImpl(this);
    setCentralWidget(configWidget);
    configWidget->show();

    // The text windows and the results manager are top-level with no parent, so the destructor
    // deletes them itself.
    statusWindow_ = new TextWindowSimple(nullptr, nullptr, {});
    statusWindow_->setWindowTitle("Zandor Status");
    statusWindow_->appendText("Zandor - PIT tag data processor");
    statusWindow_->appendText("-------------------------------");
    statusWindow_->appendText("");

    progressDialog = new QProgressDialog(this);
    progressDialog->setWindowModality(Qt::NonModal);
    progressDialog->setAutoClose(false);
    // A progress dialog shows itself after a while unless reset: it appears only when a
    // run starts.
    progressDialog->reset();
    progressDialog->hide();
    connect(progressDialog, &QProgressDialog::canceled, this, &ZandorWindowImpl::cancelRun);

    // The manual is looked up relative to the working directory, not the program's folder; without
    // it the action is hidden, not just disabled.
    if (QFile::exists("doc/index.html")) {
        ui->showManualAction->setEnabled(true);
        manualWindow_ = new TextWindowSimple(nullptr, nullptr, {});
        manualWindow_->setWindowTitle("Tarvex Manual");
        // Search paths of its own: the editor points the shared ones at the study's folders.
        manualWindow_->setSearchPaths(QStringList(QFileInfo("doc").absoluteFilePath()));
        manualWindow_->setSource("index.html");
    } else {
        ui->showManualAction->setVisible(false);
    }

    ui->actionUpdate_available->setVisible(false);

    // The server is read once here from updateServer(), so an override set after construction does
    // not reach this manager.
    updateManager = new UpdateManagerImpl(this, "UpdateManager", false, {}, updateServer());

    // "CaptHist" is the source name that customEvent checks to tell this run's Finished and
    // Canceled events from others.
    computationThread_ = workerFactory() ? workerFactory()(this, "CaptHist")
                                         : new ZDComputationThread(this, "CaptHist");

    resultsManager_ = new ResultsManagerImpl(nullptr, nullptr, {});
    QStringList pits;
    // The tracked PIT codes and the group that the destructor saved are given back to the results
    // manager.
    for (const QVariant& pit : system.arrayValues(ZDSystemSettings::TrackedPits))
        pits << pit.toString();
    resultsManager_->addPitCodes(pits);
    const QString prefix = system.value(ZDSystemSettings::Prefix).toString();
    // An empty stored prefix leaves the results manager's own group choice.
    if (!prefix.isEmpty())
        resultsManager_->selectGroup(prefix);

    ui->toolbar->addAction(QWhatsThis::createAction(this));

    connect(configWidget, &ConfigWidgetImpl::outputDirChanged, resultsManager_,
            &ResultsManagerImpl::outputDirChanged);
    connect(updateManager, &UpdateManagerImpl::updateStatus, this,
            &ZandorWindowImpl::updateStatusSlot);
    connect(updateManager, &UpdateManagerImpl::sitesConfigUpdated, this,
            &ZandorWindowImpl::refreshSitesConfig);
    connect(ui->cancelRunAction, &QAction::triggered, this, &ZandorWindowImpl::doCancelRunAction);
    connect(ui->exitAction, &QAction::triggered, this, &ZandorWindowImpl::doExitAction);
    connect(ui->loadConfigAction, &QAction::triggered, this,
            &ZandorWindowImpl::doLoadConfigurationAction);
    connect(ui->restoreDefaultsAction, &QAction::triggered, this,
            &ZandorWindowImpl::doRestoreDefaultsAction);
    connect(ui->runAction, &QAction::triggered, this, &ZandorWindowImpl::doRunAction);
    connect(ui->saveConfigAction, &QAction::triggered, this,
            &ZandorWindowImpl::doSaveConfigurationAction);
    connect(ui->fileSave_run_configuration_asAction, &QAction::triggered, this,
            &ZandorWindowImpl::doSaveRunConfigurationAs);
    connect(ui->editSitesConfigAction, &QAction::triggered, this,
            &ZandorWindowImpl::onEditSitesConfig);
    connect(ui->showSitesConfigAction, &QAction::triggered, this,
            &ZandorWindowImpl::doShowConfigWindowAction);
    connect(ui->showInfoAction, &QAction::triggered, this, &ZandorWindowImpl::doShowInfoAction);
    connect(ui->showManualAction, &QAction::triggered, this, &ZandorWindowImpl::doShowManualAction);
    connect(ui->showOutputWindowAction, &QAction::triggered, this,
            &ZandorWindowImpl::doShowOutputWindowAction);
    connect(ui->showSummariesAction, &QAction::triggered, this,
            &ZandorWindowImpl::doShowSummaryAction);
    connect(ui->showUpdateManagerAction, &QAction::triggered, this,
            &ZandorWindowImpl::doShowUpdateManagerAction);
    connect(ui->actionUpdate_available, &QAction::triggered, this,
            &ZandorWindowImpl::doShowUpdateManagerAction);
    connect(ui->actionData_converter, &QAction::triggered, this,
            &ZandorWindowImpl::doDataConverterAction);
    // A changed sites configuration reaches both the editor's site combos and the
    // sites-configuration text window.
    connect(sitesDialog, &SitesConfigDialog::siteConfigChanged, configWidget,
            &ConfigWidgetImpl::refreshSitesTab);
    connect(sitesDialog, &SitesConfigDialog::siteConfigChanged, this,
            &ZandorWindowImpl::refreshConfigWindow);

    // The updater is started silently at each start when it is an executable file. Otherwise the
    // check action is disabled and updaterProgram_ stays empty, which makes startUpdater do
    // nothing.
    const QFileInfo updater(defaultUpdaterProgram());
    if (updater.isFile() && updater.isExecutable()) {
        updaterProgram_ = updater.absoluteFilePath();
        connect(ui->checkForUpdatesAction, &QAction::triggered, this,
                &ZandorWindowImpl::onCheckForUpdates);
        startUpdater(QStringList("/silent"));
    } else {
        ui->checkForUpdatesAction->setEnabled(false);
    }
}

ZandorWindowImpl::~ZandorWindowImpl() {
    ZDSystemSettings& system = ZDSystemSettings::instance();
    // Saved for the next start, whose constructor reads them back.
    if (resultsManager_) {
        QVariantList pits;
        for (const QString& pit : resultsManager_->trackedPits())
            pits << pit;
        system.setArrayValues(ZDSystemSettings::TrackedPits, pits);
        system.setValue(ZDSystemSettings::Prefix, resultsManager_->currentGroup());
    }
    delete statusWindow_;
    statusWindow_ = nullptr;
    delete sitesConfigWindow_;
    sitesConfigWindow_ = nullptr;
    // Its destructor cancels a run still under way and waits for the thread; what it
    // posted meanwhile must not reach a window half gone.
    delete computationThread_;
    computationThread_ = nullptr;
    dropWorkerEvents();
    delete resultsManager_;
    resultsManager_ = nullptr;
    delete sitesDialog;
    sitesDialog = nullptr;
    // The converter dialog stops its own thread; it goes before the editor it signals.
    delete dataConverter;
    dataConverter = nullptr;
    delete manualWindow_;
    manualWindow_ = nullptr;
}

void ZandorWindowImpl::setTitleFor(const QString& path) {
    // Example: /data/study/spring.zdc gives "Zandor (spring.zdc)"; a path with no slash gives
    // lastIndexOf -1 and so the whole path.
    setWindowTitle("Zandor (" + path.mid(path.lastIndexOf('/') + 1) + ")");
}

bool ZandorWindowImpl::loadRunConfiguration(const QString& path) {
    if (path.isEmpty())
        return false;
    // Read into a store of its own: a file that is no run configuration leaves the run
    // settings, the title and the remembered file as they were.
    ZandorSettings& settings = ZandorSettings::instance();
    Settings loaded;
    loaded.keyNames = settings.keyNames; // a text-form file must name one of them
    // encodeName gives the path in the file system's encoding. A failed read shows the reader's
    // lastError and changes nothing.
    if (!loaded.load(QFile::encodeName(path).toStdString())) {
        Prompts::critical(this, title,
                          "Unable to load run configuration file \"" + path + "\".\n" +
                              latin1(loaded.lastError));
        return false;
    }
    // Only after a successful read are the unfixed run settings cleared and replaced, entry by
    // entry.
    settings.clearUnfixed();
    for (const ParamDef& entry : loaded.entries)
        settings.add(entry.name, entry.value);
    settings.currentFile = loaded.currentFile;
    settings.setDefaults(false);
    ZDSystemSettings& system = ZDSystemSettings::instance();
    // Both the open-dialog folder and the remembered file are set to the full file path.
    system.setValue(ZDSystemSettings::Datadir, path);
    system.setValue(ZDSystemSettings::Configfile, path);
    setTitleFor(path);
    return true;
}

void ZandorWindowImpl::startUpdater(const QStringList& arguments) {
    if (updaterProgram_.isEmpty())
        return;
    // One process object is kept and reused; a request while the updater still runs is ignored.
    if (!updaterProcess)
        updaterProcess = new QProcess(this);
    if (updaterProcess->state() != QProcess::NotRunning)
        return;
    updaterProcess->start(updaterProgram_, arguments, QIODevice::ReadWrite);
}

void ZandorWindowImpl::setRunActive(bool active) {
    runActive = active;
    // Everything that could change the run settings or the sites configuration while the worker
    // reads them is blocked for the run; false undoes it.
    ui->runAction->setEnabled(!active);
    for (QAction* action : {ui->loadConfigAction, ui->saveConfigAction,
                            ui->fileSave_run_configuration_asAction, ui->restoreDefaultsAction})
        action->setEnabled(!active);
    configWidget->setEnabled(!active);
    sitesDialog->setApplyBlocked(active);
    updateManager->setInstallBlocked(active);
}

void ZandorWindowImpl::dropWorkerEvents() {
    // Every event type from Finished to Canceled posted to this window is removed, so that range
    // must hold all the worker's kinds.
    for (int kind = ComputationEvent::Finished; kind <= ComputationEvent::Canceled; ++kind)
        QCoreApplication::removePostedEvents(this, kind);
}

void ZandorWindowImpl::doRunAction() {
    // A second trigger during a run is ignored.
    if (runActive)
        return;
    // The editor is written to the run settings first, so the checks below see what it shows.
    configWidget->updateSettings();
    if (configWidget->numRuns() == 0) {
        Prompts::critical(this, title, "No runs defined!");
        return;
    }
    ZandorSettings& settings = ZandorSettings::instance();
    if (!settings.validate()) {
        Prompts::critical(this, title, latin1(settings.lastError));
        return;
    }
    // A run that could not read one of its files would replace good results with empty
    // ones. The worker asks the same again before it touches the output folder.
    const std::string unreadable = readRunJob(settings, std::string()).inputProblem();
    if (!unreadable.empty()) {
        Prompts::critical(this, title, latin1(unreadable));
        return;
    }
    // The worker writes each pass name into outPrefix. With the entry there beforehand
    // that is an assignment in place, and the store never grows under a reader in the GUI.
    if (!settings.isDefined(ZandorSettings::OutPrefix))
        settings.set(ZandorSettings::OutPrefix, std::string());

    // From here the run is active until customEvent receives Finished or Canceled from "CaptHist".
    setRunActive(true);
    statusWindow_->show();
    statusWindow_->raise();
    progressDialog->reset();
    progressDialog->show();
    progressDialog->raise();
    computationThread_->setVersion(
        ZDSystemSettings::instance().value(ZDSystemSettings::Version).toString());
    // The status is reset before each start, so a cancel left from the last run does not carry
    // over.
    computationThread_->setStatus(ComputationThread::StatusOk);
    computationThread_->startComputation(QThread::InheritPriority);
}

void ZandorWindowImpl::doCancelRunAction() {
    // Also answers when no worker exists.
    if (!computationThread_ || !computationThread_->isRunning()) {
        Prompts::critical(this, title, "No run to cancel!");
        return;
    }
    // The run may end while the question is shown, so isRunning is asked again after Yes.
    if (Prompts::information(this, title, "Cancel run?", QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::Yes &&
        computationThread_->isRunning())
        computationThread_->setStatus(ComputationThread::StatusCanceled);
}

void ZandorWindowImpl::cancelRun() {
    // Reached from the progress dialog's Cancel button, without a question.
    if (computationThread_ && computationThread_->isRunning())
        computationThread_->setStatus(ComputationThread::StatusCanceled);
}

void ZandorWindowImpl::onCheckForUpdates() {
    startUpdater(QStringList("/checknow"));
}

void ZandorWindowImpl::doExitAction() {
    close();
}

void ZandorWindowImpl::closeEvent(QCloseEvent* event) {
    // No keeps the window open and the run going; Yes cancels and waits for the thread before
    // closing.
    if (computationThread_ && computationThread_->isRunning()) {
        if (Prompts::information(this, title, "Currently processing run. Cancel anyway?",
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        computationThread_->setStatus(ComputationThread::StatusCanceled);
        computationThread_->wait();
    }
    // The program is ending: the last events of the run and of a conversion would only open
    // boxes on the way out.
    dropWorkerEvents();
    if (dataConverter)
        dataConverter->cancelAndWait();
    // The Finished event that would have restored the actions was just dropped, so they are
    // restored here.
    if (runActive) {
        setRunActive(false);
        progressDialog->reset();
        progressDialog->close();
    }
    event->accept();
    // main connects closed to quit, so this ends the event loop.
    emit closed();
}

void ZandorWindowImpl::customEvent(QEvent* event) {
    // Other custom events go to the base class.
    if (!ComputationEvent::isComputationEvent(event)) {
        QMainWindow::customEvent(event);
        return;
    }
    const auto* computation = static_cast<const ComputationEvent*>(event);
    switch (static_cast<int>(event->type())) {
    case ComputationEvent::Finished:
    case ComputationEvent::Canceled: {
        // Finished or Canceled from any other source leaves the run state alone but still reaches
        // the editor reload below.
        if (computation->source == "CaptHist") {
            setRunActive(false);
            progressDialog->reset();
            progressDialog->close();
            // Results open only on Finished; a cancelled run only restores the window.
            if (event->type() == QEvent::Type(ComputationEvent::Finished) && resultsManager_) {
                const ZandorSettings& settings = ZandorSettings::instance();
                // With runs combined, the group is the pass name the worker left in outPrefix;
                // otherwise it is the first run's name.
                const std::string group = settings.getBool(ZandorSettings::GroupRuns)
                                              ? settings.getString(ZandorSettings::OutPrefix)
                                              : settings.runName(0);
                // Shown first, so that the page is built at the width it is read at, not
                // laid out again when the window comes up. Choosing the group marks every
                // page stale and builds the one shown, once: marking them stale again would
                // read the group's files a second time.
                resultsManager_->show();
                resultsManager_->raise();
                resultsManager_->setGroup(latin1(group));
            }
        }
        // Reloading the editor writes its folder fields back into the run settings, which
        // waits for a run of this window to end.
        if (!runActive)
            configWidget->updateWidget();
        break;
    }
    case ComputationEvent::Error: {
        // A null text adds no status line, but the box is still shown.
        if (!computation->text.isNull())
            statusWindow_->appendText(statusLine(computation->text));
        // The box gets the escaped rich-text form, while the status window got the plain form.
        MessageRequest request;
        request.icon = QMessageBox::Critical;
        request.text = errorBoxText(computation->text);
        request.format = Qt::RichText;
        Prompts::current().message(request);
        break;
    }
    case ComputationEvent::Message:
        if (!computation->text.isNull())
            statusWindow_->appendText(computation->text);
        break;
    case ComputationEvent::Label:
        progressDialog->setLabelText(computation->text);
        break;
    case ComputationEvent::ProgressRange:
        // A new range starts the bar over from empty.
        progressDialog->reset();
        progressDialog->setMaximum(computation->progressMaximum);
        break;
    case ComputationEvent::Progress:
        // A hidden progress dialog would show itself on a new value after a while.
        if (progressDialog->isVisible())
            progressDialog->setValue(computation->progressValue);
        break;
    default:
        break;
    }
}

bool ZandorWindowImpl::saveRunConfiguration(const QString& path) {
    configWidget->updateSettings();
    ZandorSettings& settings = ZandorSettings::instance();
    // target is only the name that the failure box shows: the given path, or the current file when
    // none is given.
    const QString target = path.isEmpty() ? QFile::decodeName(settings.currentFile.c_str()) : path;
    if (settings.save(QFile::encodeName(path).toStdString()))
        return true;
    Prompts::critical(this, title, "Unable to save run configuration file \"" + target + "\".");
    return false;
}

void ZandorWindowImpl::doLoadConfigurationAction() {
    const QString name = Prompts::openFileName(
        this, QString(), ZDSystemSettings::instance().value(ZDSystemSettings::Datadir).toString(),
        configFilter);
    // A cancelled dialog or a failed load leaves the editor and results as they were.
    if (name.isEmpty() || !loadRunConfiguration(name))
        return;
    // The editor is refilled from the new run settings, and the results are marked stale.
    configWidget->updateWidget();
    configWidget->updateMimeFactory();
    if (resultsManager_)
        resultsManager_->setStale(true);
}

void ZandorWindowImpl::doSaveConfigurationAction() {
    const ZandorSettings& settings = ZandorSettings::instance();
    // With no current file, Save acts as Save As.
    if (settings.currentFile.empty()) {
        doSaveRunConfigurationAs();
        return;
    }
    if (!saveRunConfiguration(QString()))
        return;
    ZDSystemSettings::instance().setValue(ZDSystemSettings::Configfile,
                                          QFile::decodeName(settings.currentFile.c_str()));
}

void ZandorWindowImpl::doSaveRunConfigurationAs() {
    QString path = Prompts::saveFileName(
        this, QString(), QFile::decodeName(ZandorSettings::instance().currentFile.c_str()),
        configFilter);
    if (path.isEmpty())
        return;
    // A name with no dot gets .zdc; one with a dot anywhere, even in a folder name, is kept as
    // typed. Example: "C:/runs.v2/spring" stays without an extension.
    if (!path.contains('.'))
        path += ".zdc";
    if (!saveRunConfiguration(path))
        return;
    ZDSystemSettings::instance().setValue(ZDSystemSettings::Configfile, path);
    setTitleFor(path);
}

void ZandorWindowImpl::doRestoreDefaultsAction() {
    MessageRequest request;
    request.parent = this;
    request.icon = QMessageBox::Warning;
    request.title = title;
    request.text = "Return settings to defaults?";
    request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    // Only OK restores the defaults; Cancel or closing the box keeps the settings.
    if (Prompts::current().message(request) == QMessageBox::Ok)
        configWidget->restoreDefaults();
}

void ZandorWindowImpl::doShowOutputWindowAction() {
    statusWindow_->show();
    statusWindow_->raise();
}

void ZandorWindowImpl::doShowConfigWindowAction() {
    // Built on first request and then kept; refreshConfigWindow rewrites its text whenever the
    // sites configuration changes.
    if (!sitesConfigWindow_) {
        sitesConfigWindow_ = new TextWindowSimple(nullptr, nullptr, {});
        sitesConfigWindow_->setWindowTitle("Zandor Sites Configuration");
        refreshConfigWindow();
    }
    sitesConfigWindow_->show();
    sitesConfigWindow_->raise();
}

void ZandorWindowImpl::doShowSummaryAction() {
    // During a run the editor is not applied: the worker is reading the run settings.
    if (!runActive)
        configWidget->apply();
    if (resultsManager_) {
        // Shown first, as after a run.
        resultsManager_->show();
        resultsManager_->raise();
        resultsManager_->setStale(true);
    }
}

void ZandorWindowImpl::doShowManualAction() {
    if (manualWindow_) {
        manualWindow_->show();
        manualWindow_->raise();
    }
}

void ZandorWindowImpl::doShowInfoAction() {
    // A new dialog is built on the stack for each request and destroyed when execDialog returns.
    InfoDialog dialog(this);
    // If the form has no versionLabel, findChild gives null and the label keeps the text the
    // constructor set.
    if (auto* version = dialog.findChild<QLabel*>("versionLabel"))
        version->setText(ZDSystemSettings::instance().value(ZDSystemSettings::Version).toString());
    Prompts::current().execDialog(&dialog);
}

void ZandorWindowImpl::refreshConfigWindow() {
    if (sitesConfigWindow_) {
        const QDateTime now = Clock::now();
        // The report date is today's calendar date, with the time of day kept as a day fraction
        // from hour, minute and second.
        DateTime reportDate(now.date().year(), now.date().month(), now.date().day());
        reportDate.fraction =
            dayFraction(now.time().hour(), now.time().minute(), now.time().second());
        std::ostringstream text;
        // The text starts with a "#" comment line holding the report date, then the configuration
        // as SitesConfig prints itself.
        text << "#\n# report date: " << reportDate << "\n" << SitesConfig::instance();
        sitesConfigWindow_->setText(latin1(text.str()));
        // A window already shown is brought to the front; a hidden one stays hidden.
        if (!sitesConfigWindow_->isHidden())
            sitesConfigWindow_->raise();
    }
    if (updateManager)
        updateManager->refresh();
}

void ZandorWindowImpl::updateStatusSlot(UpdateManagerImpl::Status status) {
    // The update action is visible only while the manager reports an update available.
    ui->actionUpdate_available->setVisible(status == UpdateManagerImpl::UpdateAvailable);
}

void ZandorWindowImpl::doShowUpdateManagerAction() {
    if (updateManager) {
        updateManager->show();
        updateManager->raise();
    }
}

void ZandorWindowImpl::refreshSitesConfig() {
    // The sites configuration is read by a run under way.
    if (runActive)
        return;
    // Both the dialog reload and the manager refresh are skipped while a run is active.
    if (sitesDialog)
        sitesDialog->reload();
    if (updateManager)
        updateManager->refresh();
}

void ZandorWindowImpl::doDataConverterAction() {
    // Built once; before that, the editor is refilled from the run settings unless a run is
    // active.
    if (!dataConverter) {
        if (!runActive)
            configWidget->updateWidget();
        dataConverter = new DataConverterImpl(this);
        // Converted data refill the editor's file lists, and a new data folder in the editor
        // reaches the converter.
        connect(dataConverter, &DataConverterImpl::dataConverted, configWidget,
                &ConfigWidgetImpl::updateAllDataLists);
        connect(configWidget, &ConfigWidgetImpl::dataDirChanged, dataConverter,
                &DataConverterImpl::dataDirChanged);
    }
    dataConverter->show();
    dataConverter->raise();
}

void ZandorWindowImpl::onEditSitesConfig() {
    sitesDialog->show();
    sitesDialog->raise();
}
