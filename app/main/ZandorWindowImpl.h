#pragma once
// The main window, the composition root of the program: it builds every other window and
// the capture-history worker "CaptHist", wires them together, starts and cancels runs, and
// turns the worker's posted events into status text, message boxes and progress.
//
// GUI thread only. main() keeps it on its stack. The configuration editor, the sites dialog,
// the progress dialog, the update manager, the data converter and the updater process are
// its Qt children; the status window, the sites viewer, the manual window and the Results
// Manager are top-level windows that it deletes itself; the worker is a thread object
// without a parent that the destructor stops and deletes before anything it posts to goes.
//
// While a run is active nothing here changes the run settings or the sites configuration:
// the editor, loading, saving and restoring run configurations and the sites dialog's
// Apply are held off, and the update manager may check but not install (setRunActive).
#include "app/update/UpdateManagerImpl.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ConfigWidgetImpl;
class DataConverterImpl;
class QProcess;
class QProgressDialog;
class ResultsManagerImpl;
class SitesConfigDialog;
class TextWindowSimple;
class ZDComputationThread;

namespace Ui {
class ZandorWindow;
}

// Its form's actions, menus and toolbar, and the windows it parents (the editor
// "ConfigWidget", "SitesConfigDialog", the progress dialog, "UpdateManager", the data
// converter "DataConverter" and the updater process), are found among its children by
// class and object name. The top-level windows and the worker are no children of it: they
// have accessors.
class ZandorWindowImpl : public QMainWindow {
    Q_OBJECT
public:
    ZandorWindowImpl(QWidget* parent = nullptr, const char* name = nullptr,
                     Qt::WindowFlags flags = {});
    ~ZandorWindowImpl() override;

    // Loads a run configuration (an empty path does nothing): the unfixed run settings are
    // replaced by the file's entries plus the defaults of every key it lacks. The path is
    // remembered as system settings "configfile" and "datadir"; the title names the file.
    // A file that does not load is named in a critical box with the reason, and changes
    // nothing; the result is then false.
    bool loadRunConfiguration(const QString& path);
    // Starts the external updater with the arguments; nothing when it is still running.
    void startUpdater(const QStringList& arguments);

    // True from the start of a run until the worker's Finished or Canceled event.
    bool isRunActive() const { return runActive; }

    // The external updater, looked up once by the constructor: "updater.exe" in the
    // program's own folder, never in the working folder, so that no file planted beside
    // a study is started.
    static QString defaultUpdaterProgram();
    // Where the next window looks for "updater.exe" instead of the program's folder (the
    // tests point it at a folder of their own); an empty text restores the program's folder.
    static void setUpdaterFolder(const QString& folder);
    // The update server the next window's update manager asks: the program's own unless
    // set (the tests point it at 127.0.0.1); a null value restores the program's.
    static void setUpdateServer(const std::optional<UpdateServer>& server);
    static UpdateServer updateServer();
    // Builds the next window's capture-history worker instead of a plain one (the tests
    // hand in a worker they can hold at a step); an empty function restores the plain one.
    using WorkerFactory =
        std::function<ZDComputationThread*(QObject* receiver, const QString& name)>;
    static void setWorkerFactory(WorkerFactory factory);

    TextWindowSimple* statusWindow() const { return statusWindow_; }
    // Null until "Show current sites configuration..." first opens it.
    TextWindowSimple* sitesConfigWindow() const { return sitesConfigWindow_; }
    // Null when there is no "doc/index.html".
    TextWindowSimple* manualWindow() const { return manualWindow_; }
    ResultsManagerImpl* resultsManager() const { return resultsManager_; }
    ZDComputationThread* computationThread() const { return computationThread_; }
    // Absolute path of the updater; empty when there is none.
    const QString& updaterProgram() const { return updaterProgram_; }

signals:
    // A close of the window was accepted: main() ends the program on it, whatever other
    // top-level windows are still open.
    void closed();

public slots:
    void doRunAction();
    void doCancelRunAction();
    void cancelRun();
    void onCheckForUpdates();
    void doExitAction();

    void doLoadConfigurationAction();
    void doSaveConfigurationAction();
    void doSaveRunConfigurationAs();
    void doRestoreDefaultsAction();
    void doShowOutputWindowAction();
    void doShowConfigWindowAction();
    void doShowSummaryAction();
    void doShowManualAction();
    void doShowInfoAction();
    void refreshConfigWindow();
    void updateStatusSlot(UpdateManagerImpl::Status status);
    void doShowUpdateManagerAction();
    void refreshSitesConfig();
    void doDataConverterAction();
    void onEditSitesConfig();

protected:
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Enters or leaves the run guard.
    void setRunActive(bool active);
    // Writes the editor into the run settings and saves them to `path` (empty: the current
    // file); a failure is shown and false returned.
    bool saveRunConfiguration(const QString& path);
    void setTitleFor(const QString& path);
    // Drops the worker's events that are still queued for the window.
    void dropWorkerEvents();

    std::unique_ptr<Ui::ZandorWindow> ui;
    ConfigWidgetImpl* configWidget = nullptr;
    SitesConfigDialog* sitesDialog = nullptr;
    TextWindowSimple* statusWindow_ = nullptr;
    TextWindowSimple* sitesConfigWindow_ = nullptr;
    QProgressDialog* progressDialog = nullptr;
    ResultsManagerImpl* resultsManager_ = nullptr;
    ZDComputationThread* computationThread_ = nullptr;
    TextWindowSimple* manualWindow_ = nullptr;
    DataConverterImpl* dataConverter = nullptr;
    UpdateManagerImpl* updateManager = nullptr;
    QString updaterProgram_;
    QProcess* updaterProcess = nullptr;
    bool runActive = false;
};
