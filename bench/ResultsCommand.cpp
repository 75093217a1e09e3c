/*
 * Runs the bench results command. It parses the arguments, sets up an offscreen application with
 * scratch settings, points the output-folder setting at the given folder, and opens the results
 * window with stub prompts installed. Each page is built by switching to its tab (the summary by
 * choosing the group), then timed and checked for a failure text. The tracker is run by its Go
 * button while a zero-interval timer measures how long the event loop was held. With an export
 * folder, each page's HTML, every CJS layout and the window's saves are written there. The exit
 * code is 0 only when every page was built and no message box appeared.
 */
#include "bench/ResultsCommand.h"

#include "app/common/Prompts.h"
#include "app/results/ResultsManagerImpl.h"
#include "bench/NumberText.h"
#include "bench/OffscreenApp.h"
#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/LineReader.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "results/GroupFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// Latin-1 for the output, so any character outside that set becomes a question mark.
void printLine(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    ::printLine(std::string(bytes.constData(), std::size_t(bytes.size())));
}

// Save dialogs answer with the proposed name in the export folder (or cancel when there
// is none); message boxes are printed and counted, so that a failed save shows.
class ExportPrompts : public Prompts {
public:
    explicit ExportPrompts(const QString& folder) : folder(folder) {}

    QString nameOverride; // used in place of the proposed name when set
    int messages = 0;

    QMessageBox::StandardButton message(const MessageRequest& request) override {
        ++messages;
        printLine(QStringLiteral("message: ") + request.text);
        return QMessageBox::Ok;
    }
    // For example, a proposed path /x/g_tt.csv with export folder /out gives /out/g_tt.csv. Open
    // dialogs, or a run with no export folder, get an empty name.
    QString fileName(const FileRequest& request) override {
        if (folder.isEmpty() || request.kind != FileRequest::Save)
            return QString();
        const QString name =
            nameOverride.isEmpty() ? QFileInfo(request.dir).fileName() : nameOverride;
        return QDir(folder).filePath(name);
    }
    // Menus, printing and other dialogs are declined without showing anything, so nothing blocks
    // the offscreen run.
    QAction* execMenu(QMenu*, const QPoint&) override { return nullptr; }
    bool print(const PrintRequest&) override { return false; }
    int execDialog(QDialog*) override { return 0; }

private:
    QString folder;
};

// A page that says its input is missing has not been built.
bool isBuilt(const QTextEdit* view) {
    // These texts are matched as substrings of the whole view, so a page that contains one
    // anywhere counts as not built.
    static const char* const failures[] = {
        "No group selected.",
        "Can't find run configuration information.",
        "No error results found.",
        "No travel time results found.",
        "No header found in travel time data file.",
        "No capture history data found.",
    };
    const QString text = view->toPlainText();
    if (text.trimmed().isEmpty())
        return false;
    for (const char* failure : failures)
        if (text.contains(QLatin1String(failure)))
            return false;
    return true;
}

} // namespace

ResultsCommand::ResultsCommand(const QString& outputFolder, const QString& group,
                               const QString& exportDir, const QString& sitesPath,
                               const QString& tag)
    : outputFolder(outputFolder), group(group), exportDir(exportDir), sitesPath(sitesPath),
      tag(tag) {}

// The first token of the first row after the "captureHistories" keyword, skipping comment
// lines.
QString ResultsCommand::firstTag(const std::string& path) {
    std::ifstream in;
    if (!openInputFile(in, path))
        return QString();
    LineReader reader(in);
    std::string_view line;
    bool rows = false;
    while (reader.next(line)) {
        // A trailing carriage return from a CRLF file is dropped so that the keyword compares
        // equal.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line[start] == '#')
            continue;
        // With no blank after the token, end is npos and substr takes the rest of the line.
        const std::size_t end = line.find_first_of(" \t", start);
        const std::string token(line.substr(start, end - start));
        if (rows)
            return QString::fromLatin1(token.c_str());
        // rows is recomputed on every token line, so only the line directly after the keyword
        // supplies the tag; for example, captureHistories followed by "A12 1 0 1" gives A12.
        rows = token == "captureHistories";
    }
    return QString();
}

int ResultsCommand::execute() {
    QElapsedTimer whole;
    whole.start();
    if (!QFileInfo(outputFolder).isDir()) {
        printLine("No output folder \"" + outputFolder + "\"");
        return 2;
    }
    if (!exportDir.isEmpty() && !QDir().mkpath(exportDir)) {
        printLine("Unable to create \"" + exportDir + "\"");
        return 2;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("WYM"));
    QCoreApplication::setApplicationName(QStringLiteral("Zandor"));
    // The tracker shows its details; the window reads the switch when it is built.
    ZDSystemSettings::instance().setValue(ZDSystemSettings::ShowTrackerDetails, true);
    ZandorSettings& settings = ZandorSettings::instance();
    std::string folderText;
    // The absolute folder must be representable as a run-setting string; otherwise the run stops
    // before any window exists.
    if (!settingTextOf(QFileInfo(outputFolder).absoluteFilePath(), folderText)) {
        printLine("Output folder \"" + outputFolder + "\" has a name a run setting cannot hold");
        return 2;
    }
    settings.set(ZandorSettings::OutputDir, folderText);
    if (!sitesPath.isEmpty() && !SitesConfig::instance().load(sitesPath)) {
        printLine("Unable to open sites configuration \"" + sitesPath + "\"");
        return 2;
    }

    ExportPrompts prompts(exportDir);
    // Installed before the window is built so that every prompt it raises goes to the stub; both
    // exit paths below remove it again before prompts goes out of scope.
    Prompts::install(&prompts);
    bool allBuilt = true;
    {
        // The window lives in this block, so it is destroyed before the final uninstall and the
        // total time printed below.
        ResultsManagerImpl window(nullptr, nullptr, {});
        // Runs one build, times it and checks the page's view; a single unbuilt page makes
        // allBuilt false for the exit code.
        auto measure = [&](const QString& page, QTextEdit* view, const auto& build) {
            QElapsedTimer clock;
            clock.start();
            build();
            const double seconds = double(clock.nsecsElapsed()) * 1e-9;
            const bool built = isBuilt(view);
            allBuilt = allBuilt && built;
            printLine(page + " seconds=" + QString::fromLatin1(fixedText(seconds, 3).c_str()) +
                      (built ? QString() : QStringLiteral(" not built")));
        };
        // The window's widgets by their object names, as a user (or a GUI robot) finds them.
        auto view = [&](const char* name) { return window.findChild<QTextEdit*>(name); };
        auto action = [&](const char* name) { return window.findChild<QAction*>(name); };
        auto* tabs = window.findChild<QTabWidget*>("tabWidget");
        // A page is found by the object name of its widget, searched among the tab widget's
        // descendants.
        auto showPage = [&](const char* name) {
            tabs->setCurrentWidget(tabs->findChild<QWidget*>(QLatin1String(name)));
        };

        measure(QStringLiteral("summary"), view("summaryTextBrowser"),
                [&] { window.setGroup(group); });
        // When the window did not take the named group, no page can be measured, and the run stops
        // with code 1.
        if (window.currentGroup() != group) {
            Prompts::install(nullptr);
            printLine("No output files of group \"" + group + "\" in \"" + outputFolder + "\"");
            return 1;
        }
        measure(QStringLiteral("data"), view("dataTextBrowser"), [&] { showPage("data"); });
        measure(QStringLiteral("errors"), view("errorsTextEdit"), [&] { showPage("errors"); });
        measure(QStringLiteral("travelTime"), view("ttTextEdit"), [&] { showPage("travelTime"); });
        measure(QStringLiteral("cjs"), view("cjsTextEdit"), [&] { showPage("cjs"); });
        // The tracker's code is the --tag option, else the first capture-history tag of the
        // group's file named by DravoSuffix; an empty result leaves the combo box's text empty.
        const QString code =
            !tag.isEmpty()
                ? tag
                : firstTag(nativeFileName(groupFilePath(group, ZandorSettings::DravoSuffix)));
        showPage("tracker");
        window.findChild<QComboBox*>("pitComboBox")->setEditText(code);
        // Shown, as a user sees it, so that the view lays out and paints what the build
        // puts into it.
        window.show();
        // Lets the window lay out and paint before the tracker build is timed, so that work is not
        // counted in it.
        QCoreApplication::processEvents();
        // The longest time the window went without handling its events during the build:
        // a timer of no interval fires at every turn of the event loop the build lets in.
        QElapsedTimer sinceTurn;
        qint64 longestWait = 0;
        QTimer turns;
        turns.setInterval(0);
        // Each turn records the time since the previous one; for example, turns at 0, 10 and 260
        // ms give a longest wait of 250 ms.
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longestWait = std::max(longestWait, sinceTurn.nsecsElapsed());
            sinceTurn.restart();
        });
        measure(QStringLiteral("tracker"), view("trackerTextEdit"), [&] {
            turns.start();
            sinceTurn.start();
            window.findChild<QPushButton*>("goButton")->click();
            // After click returns, the gap since the last turn is counted too, because the build's
            // final stretch may have let no turn in.
            longestWait = std::max(longestWait, sinceTurn.nsecsElapsed());
            turns.stop();
        });
        printLine("tracker longest_wait=" +
                  QString::fromLatin1(fixedText(double(longestWait) * 1e-9, 3).c_str()));

        if (!exportDir.isEmpty()) {
            // Each page as its view holds it, to compare page builds by their HTML; the
            // Cormack-Jolly-Seber page in its four layouts.
            auto writeHtml = [&](const QString& name, const char* viewName) {
                // Files are named group_page.html; a file that cannot be opened is skipped without
                // any message.
                QFile file(QDir(exportDir).filePath(group + "_" + name + ".html"));
                if (file.open(QIODevice::WriteOnly))
                    file.write(view(viewName)->toHtml().toUtf8());
            };
            const std::pair<const char*, const char*> pages[] = {{"summary", "summaryTextBrowser"},
                                                                 {"data", "dataTextBrowser"},
                                                                 {"errors", "errorsTextEdit"},
                                                                 {"travelTime", "ttTextEdit"},
                                                                 {"tracker", "trackerTextEdit"}};
            for (const auto& [name, viewName] : pages) {
                showPage(name);
                writeHtml(QLatin1String(name), viewName);
            }
            showPage("cjs");
            auto* oneTable = window.findChild<QCheckBox*>("oneTableCjsCB");
            auto* lambda = window.findChild<QCheckBox*>("showLambdaCB");
            // Four layouts: one table or separate tables, each with or without lambda.
            // processEvents lets the page rebuild before its HTML is read.
            for (const bool one : {false, true}) {
                for (const bool product : {false, true}) {
                    oneTable->setChecked(one);
                    lambda->setChecked(product);
                    QCoreApplication::processEvents();
                    writeHtml(QStringLiteral("cjs_%1_%2")
                                  .arg(one ? "one" : "separate", product ? "lambda" : "nolambda"),
                              "cjsTextEdit");
                }
            }
            // Separate tables with lambda are set before the CJS data, covariance and page saves.
            oneTable->setChecked(false);
            lambda->setChecked(true);
            QCoreApplication::processEvents();
            action("actionCJS_Data")->trigger();
            action("actionCovariance_matrix")->trigger();
            // Each action's save dialog is answered by ExportPrompts with the proposed name in the
            // export folder.
            action("actionSave")->trigger();
            showPage("travelTime");
            action("actionSave")->trigger();
            const QComboBox* runList = window.findChild<QComboBox*>("ttRunCombo");
            const int runs = runList->count();
            for (int i = 0; i < runs; ++i) {
                const QString run = runList->itemText(i);
                // With more than one run, each is shown through the window's updateTtPage slot and
                // saved as group_run_tt_data.csv so the files stay apart; a single run keeps the
                // proposed name.
                if (runs > 1) {
                    QMetaObject::invokeMethod(&window, "updateTtPage", Q_ARG(QString, run));
                    prompts.nameOverride = group + "_" + run + "_tt_data.csv";
                }
                action("actionTravel_Time_data")->trigger();
            }
        }
    }
    Prompts::install(nullptr);
    printLine("seconds=" +
              QString::fromLatin1(fixedText(double(whole.nsecsElapsed()) * 1e-9, 3).c_str()));
    // Any message box counted during the run, such as one from a failed save, also makes it fail.
    return allBuilt && prompts.messages == 0 ? 0 : 1;
}

int ResultsCommand::main(int argc, char** argv) {
    // argv: program, "results", OUTPUT_FOLDER, GROUP, options.
    QString exportDir, sitesPath, tag;
    // Options come in pairs from argv[4] on; an unknown option, or one without a value, prints the
    // usage text and returns 2.
    bool ok = argc >= 4;
    for (int i = 4; ok && i < argc; i += 2) {
        const std::string option = argv[i];
        ok = i + 1 < argc && (option == "--export" || option == "--sites" || option == "--tag");
        if (!ok)
            break;
        if (option == "--tag")
            tag = QString::fromLatin1(argv[i + 1]);
        else
            (option == "--export" ? exportDir : sitesPath) = QFile::decodeName(argv[i + 1]);
    }
    if (!ok) {
        std::fputs("usage: zandor-bench results OUTPUT_FOLDER GROUP [--export DIR] "
                   "[--sites FILE] [--tag CODE]\n",
                   stderr);
        return 2;
    }
    // The pages store their check boxes in the system settings: keep the user's own store
    // and application-data folder out of it.
    OffscreenApp app(argc, argv);
    // Without its scratch folder the application was not built, so nothing can run.
    if (!app.isValid())
        return 2;
    return ResultsCommand(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), exportDir,
                          sitesPath, tag)
        .execute();
}
