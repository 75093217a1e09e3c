#pragma once
// The main window's tests: a working folder holding a small study (the sites configuration
// of the example study, two runs of twelve fish each in data/, an empty output/), an empty
// folder standing for the program's own folder (no updater in it), and the window opened
// as main() opens it.
#include "common/AppTest.h"
#include "common/FindChild.h"

#include "app/common/Clock.h"
#include "app/editor/ConfigWidgetImpl.h"
#include "app/main/ZandorWindowImpl.h"
#include "config/ZandorSettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTcpServer>

#include <memory>
#include <ostream>

// Failures print texts as text.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The window's parts that the tests use most, found as every widget is: by object name.
inline QAction* action(const ZandorWindowImpl& window, const char* name) {
    return child<QAction>(&window, name);
}
inline ConfigWidgetImpl* editor(const ZandorWindowImpl& window) {
    return child<ConfigWidgetImpl>(&window, "ConfigWidget");
}
inline QProgressDialog* progressDialog(const ZandorWindowImpl& window) {
    return onlyChild<QProgressDialog>(&window);
}

class ZandorWindowFixture : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ZandorSettings::instance().currentFile.clear();
        copyFixture("mainwin/sites_config.txt", "sites_config.txt");
        for (const char* name : {"early.tag", "early.obs", "late.tag", "late.obs"})
            copyFixture(QString("mainwin/data/") + name, QString("data/") + name);
        QDir(workDir).mkpath("output");
        QDir(workDir).mkpath("bin");
        ZandorWindowImpl::setUpdaterFolder(workPath("bin"));
        // The update manager asks a server that takes the connection and never answers.
        ASSERT_TRUE(updateServer.listen(QHostAddress::LocalHost));
        UpdateServer server;
        server.host = "127.0.0.1";
        server.port = updateServer.serverPort();
        ZandorWindowImpl::setUpdateServer(server);
    }

    void TearDown() override {
        window.reset();
        ZandorWindowImpl::setUpdaterFolder(QString());
        ZandorWindowImpl::setUpdateServer(std::nullopt);
        Clock::set({});
        AppTest::TearDown();
    }

    // The window as main() shows it.
    ZandorWindowImpl& open() {
        window = std::make_unique<ZandorWindowImpl>();
        window->setWindowTitle("Zandor");
        window->show();
        return *window;
    }

    // A run configuration of the study with one run per name (its files name.tag and
    // name.obs), over the four project sites, data folder data/ and output folder output/
    // unless others are named. Names go into the file as Latin-1 bytes, as the program
    // writes them.
    QString writeStudy(const QString& file, const QStringList& runs, bool combined = false,
                       const QString& dataDir = "data", const QString& outputDir = "output") {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zandor>\n"
                         " <dataDir>" +
                         dataDir.toLatin1() + "</dataDir>\n <outputDir>" + outputDir.toLatin1() +
                         "</outputDir>\n"
                         " <outputFormat>DRAVO2</outputFormat>\n <numMainSites>4</numMainSites>\n"
                         " <outPrefix></outPrefix>\n";
        xml += combined ? " <groupRuns>1</groupRuns>\n" : " <groupRuns>0</groupRuns>\n";
        for (const char* site : {"uk", "pf", "mr", "es"})
            xml += QByteArray(" <histField>") + site + "</histField>\n";
        for (const QString& run : runs) {
            const QByteArray name = run.toLatin1();
            xml += " <runsTable>" + name + "</runsTable>\n <runsTable>" + name +
                   ".tag</runsTable>\n <runsTable>" + name +
                   ".obs</runsTable>\n"
                   " <runsTable>none</runsTable>\n <runsTable>none</runsTable>\n";
        }
        xml += "</zandor>\n";
        return writeFile(file, xml);
    }

    QTcpServer updateServer;
    std::unique_ptr<ZandorWindowImpl> window;
};
