// zandor-shots OUTDIR: writes one PNG per window picture (see ShotRegistry.h).
// Run it under a display server or offscreen:  xvfb-run -a build/shots/zandor-shots /tmp/shots
#include "shots/ShotRegistry.h"

#include "app/common/Prompts.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/ZDComputationThread.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <map>

namespace {
// A function-local static, so each ShotRegistrar, run during static initialization of another
// file, finds the map built whatever the order of files. Being sorted by name, the map sets the
// order main runs the functions in, and a repeated name replaces the earlier function.
std::map<QString, ShotFunction>& registry() {
    static std::map<QString, ShotFunction> functions;
    return functions;
}

// Every prompt is answered as if the user had cancelled, so that no picture waits.
class CancelPrompts : public Prompts {
public:
    // Logs the prompt's text to stderr, so a run still shows what was asked, and then declines it.
    QMessageBox::StandardButton message(const MessageRequest& request) override {
        std::fprintf(stderr, "message box: %s\n", request.text.toLocal8Bit().constData());
        return QMessageBox::Cancel;
    }
    // The other prompts decline as well: no file chosen, no menu action, no printing, and a dialog
    // result of 0.
    QString fileName(const FileRequest&) override { return QString(); }
    QAction* execMenu(QMenu*, const QPoint&) override { return nullptr; }
    bool print(const PrintRequest&) override { return false; }
    int execDialog(QDialog*) override { return 0; }
};

// Copies every file under from to the same relative path under to, creating folders as they are
// met. It returns false at the first file QFile::copy refuses, which includes a target that
// already exists, and leaves the partial copy in place.
bool copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

// Processes the example study as Run does, so that the results windows have outputs.
bool runStudy() {
    QEventLoop loop;
    struct Receiver : QObject {
        QEventLoop* loop = nullptr;
        bool finished = false;
        // The computation posts its end as a custom event. Type 1001 marks success and 1007 ends
        // the wait as a failure; any other event is ignored.
        void customEvent(QEvent* event) override {
            if (event->type() == QEvent::Type(1001) || event->type() == QEvent::Type(1007)) {
                finished = event->type() == QEvent::Type(1001);
                loop->quit();
            }
        }
    } receiver;
    receiver.loop = &loop;
    ZDComputationThread worker(&receiver, QStringLiteral("CaptHist"));
    worker.setStatus(ComputationThread::StatusOk);
    worker.startComputation();
    // A cap of 120000 ms: if neither event comes, the loop quits with finished still false, and
    // main stops before taking any picture.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    worker.wait();
    return receiver.finished;
}
} // namespace

ShotRegistrar::ShotRegistrar(const char* name, ShotFunction function) {
    registry()[QString::fromLatin1(name)] = std::move(function);
}

void Shots::save(QWidget* widget, const QString& name) {
    widget->show();
    // Several rounds of events let posted layout, resize and paint events take effect before grab
    // renders the widget; the pixmap's save picks PNG from the suffix.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString path = outDir + "/" + name + ".png";
    // A failure is kept in failed, which makes main exit with 1; saving the same name twice
    // overwrites its file.
    if (widget->grab().save(path)) {
        written << path;
        std::printf("%s\n", path.toLocal8Bit().constData());
    } else {
        failed << path;
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    }
}

void Shots::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before any event is processed, so one that already holds returns at
    // once. On timeout it returns without any sign, and the caller simply carries on.
    while (!condition() && timer.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

QString Shots::studyPath(const QString& relative) const {
    // Resolves relative to the current folder, which main sets to the study copy; a call made
    // before that points elsewhere.
    return QDir::current().absoluteFilePath(relative);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: zandor-shots OUTDIR\n", stderr);
        return 2;
    }
    // Keep the user's settings and application-data folder out of it.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 2;
    // Lookups of these environment variables, and of every QSettings format and scope, land in the
    // scratch folder. They are set before QApplication and before any settings object is made.
    const QByteArray base = QFile::encodeName(scratch.path());
    QDir(scratch.path()).mkpath("programdata");
    setenv("ProgramData", (base + "/programdata").constData(), 1);
    unsetenv("ALLUSERSPROFILE");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, scratch.path() + "/settings");

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("WYM");
    QCoreApplication::setApplicationName("Zandor");
    Q_INIT_RESOURCE(app);
    // Made absolute before the working folder changes, so a relative OUTDIR still means the
    // caller's folder.
    const QString outDir = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QDir().mkpath(outDir);

    const QString study = scratch.path() + "/study";
    // The study is copied so that its outputs are written in scratch and not in the examples; the
    // relative names loaded below resolve inside the copy.
    if (!copyTree(QStringLiteral(ZANDOR_EXAMPLES), study) || !QDir::setCurrent(study)) {
        std::fputs("cannot copy the example study\n", stderr);
        return 1;
    }
    ZDSystemSettings::instance();
    ZandorSettings& settings = ZandorSettings::instance();
    settings.clearUnfixed();
    settings.load("study.zdc");
    settings.setDefaults(false);
    SitesConfig::instance().load(QStringLiteral("sites_config.txt"));
    // The study runs before any picture, so the results windows have outputs to show.
    if (!runStudy()) {
        std::fputs("the example study did not finish\n", stderr);
        return 1;
    }

    CancelPrompts prompts;
    Prompts::install(&prompts);
    Shots shots(outDir);
    // All functions share one Shots, so written and failed add up over the whole run.
    for (auto& [name, function] : registry())
        function(shots);
    Prompts::install(nullptr);
    // A function that returns early and writes nothing does not count as a failure.
    return shots.failed.isEmpty() ? 0 : 1;
}
