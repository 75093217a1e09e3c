// The update manager against a real HTTP server on 127.0.0.1: the version check and its
// decision, failed and stalled requests, and the installation of a new sites file.
#include "app/common/Clock.h"
#include "app/update/UpdateManagerImpl.h"
#include "common/AppTest.h"
#include "common/FindChild.h"
#include "common/LocalHttpServer.h"
#include "config/ZDSystemSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {
// Every version check requests this path; the request checks in the first test compare each
// request line against it.
const QByteArray versionPath = "/downloads/toolshed/zandor_version.xml";
// The sites file is fetched from this path only after Update is pressed, so counting requests to
// it shows whether a download took place.
const QByteArray sitesPath = "/downloads/toolshed/sites_config.txt";

// The siteconfig text is put in unchanged, so a caller can pass a padded date: versionFile("
// 2012-06-16") gives "<siteconfig> 2012-06-16</siteconfig>", which the "text not trimmed" case
// expects to see shown as it is.
QByteArray versionFile(const QByteArray& date) {
    return "<?xml version=\"1.0\"?>\n<zandor_version>\n  <program>4.19.8</program>\n"
           "  <siteconfig>" +
           date + "</siteconfig>\n</zandor_version>\n";
}

// A whole sites configuration: an interrogation site, the project site that names it and a
// release site.
QByteArray sitesText(const QByteArray& date, const QByteArray& site) {
    // The site code is used three times: sitesText(d, "AAA") gives a code block "AAAJ", a site AAA
    // that lists "codes: AAAJ", and the fixed release site HATCH, all under "configDate: d".
    return "configDate: " + date + "\ncode: " + site +
           "J\n{\n  range: 01-Jan-05 Present\n  {\n    R: J : 1 : BYPASS : 01\n  }\n}\nsite: " +
           site + "\n{\n  name: Lower Dam\n  codes: " + site +
           "J\n}\nrelsite: HATCH\n{\n  name: Hatchery\n}\n";
}

// A sites configuration of project sites, each with its interrogation site (the site's code
// and "J"), and release sites.
QByteArray sitesOf(const QByteArray& date, const QList<QByteArray>& sites,
                   const QList<QByteArray>& releases) {
    // The date line comes first and holds one date, which is the form the install check accepts as
    // the file's version.
    QByteArray text = "configDate: " + date + "\n";
    // All code blocks come first, then the site blocks, then the relsite blocks, and each site
    // lists only its own code. The install test's edits search for substrings of this layout, so
    // changing the order changes which text they match.
    for (const QByteArray& site : sites)
        text += "code: " + site +
                "J\n{\n  range: 01-Jan-05 Present\n  {\n    R: J : 1 : BYPASS : 01\n  }\n}\n";
    for (const QByteArray& site : sites)
        text += "site: " + site + "\n{\n  riverk: 500\n  codes: " + site + "J\n}\n";
    for (const QByteArray& site : releases)
        text += "relsite: " + site + "\n{\n  riverk: 700\n}\n";
    return text;
}

// The file in force in the install checks: four project sites and two release sites.
QByteArray inForce() {
    // Its date, 2012-06-15, is what column 1 must still show after a case that installs nothing.
    return sitesOf("2012-06-15", {"AAA", "BBB", "CCC", "DDD"}, {"HATCH", "POND"});
}

// A file that cannot be opened reads as an empty array, so a missing sites file compares equal to
// an empty expected body.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent folder is made first, so the sites file can be written after SetUp has removed its
// folder.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A fatal assertion here returns from this helper only, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

using Status = UpdateManagerImpl::Status;
} // namespace

// Each test starts with a running local server, no sites folder, no shared download folder and a
// fixed clock.
class UpdateManagerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(server.start());
        // The path comes from the settings default, so the tests write and read the same file the
        // manager installs into.
        sitesFile =
            ZDSystemSettings::instance().defaultValue(ZDSystemSettings::SitesConfigFile).toString();
        sitesFolder = QFileInfo(sitesFile).absolutePath();
        // A test can leave a plain file at the folder's path, as the unwritable-folder test does,
        // so that file is removed before any real folder.
        QFile::remove(sitesFolder);
        QDir(sitesFolder).removeRecursively();
        // This is the shared download folder; the tests list it to see which download files are
        // left behind.
        downloadFolder = QDir::tempPath() + "/WYM/Zandor";
        QFile::remove(downloadFolder); // a link left by a test goes, not what it points to
        QDir(downloadFolder).removeRecursively();
        // The clock is fixed at 3 May 2013, so every backup name ends in ".20130503".
        Clock::set([] { return QDateTime(QDate(2013, 5, 3), QTime(9, 30)); });
    }
    void TearDown() override {
        // The manager is destroyed first, so it ends its requests and removes its partial
        // downloads before the folders are cleaned.
        manager.reset();
        QFile::remove(downloadFolder);
        Clock::set({});
        QFile::remove(sitesFolder);
        QDir(sitesFolder).removeRecursively();
        AppTest::TearDown();
    }

    // Opens the manager, which checks at once, and waits for that check to end.
    void open(int timeoutMs = 5000, bool wait = true) {
        // The address points at the local server. Each test's timeout lets stalled transfers fail
        // within 300 or 500 ms instead of the default 5 s.
        UpdateServer address;
        address.host = QStringLiteral("127.0.0.1");
        address.port = server.port();
        address.transferTimeoutMs = timeoutMs;
        manager = std::make_unique<UpdateManagerImpl>(nullptr, "UpdateManager", false,
                                                      Qt::WindowFlags(), address);
        // Both spies are attached before any wait, so they record the signals of the check that
        // started on construction.
        statusSpy = std::make_unique<QSignalSpy>(manager.get(), &UpdateManagerImpl::updateStatus);
        updatedSpy =
            std::make_unique<QSignalSpy>(manager.get(), &UpdateManagerImpl::sitesConfigUpdated);
        manager->show();
        // With wait false, a caller can inspect the manager while its first request is still open.
        if (wait) {
            ASSERT_TRUE(waitFor([this] { return !manager->busy(); }));
        }
    }

    // The table has one row. Column 0 holds the item name, 1 the current date, 2 the available
    // date or a note, and 3 the Update check.
    QString cell(int column) const {
        return widget<QTableWidget>("updateTable")->item(0, column)->text();
    }
    bool checked() const {
        return widget<QTableWidget>("updateTable")->item(0, 3)->checkState() == Qt::Checked;
    }
    // Nothing offered: the check cleared and fixed, Update disabled.
    bool nothingOffered() const {
        // All three conditions must hold: the check is cleared, its cell cannot be changed, and
        // the Update button is disabled.
        return !checked() &&
               !widget<QTableWidget>("updateTable")
                    ->item(0, 3)
                    ->flags()
                    .testFlag(Qt::ItemIsEnabled) &&
               !widget<QPushButton>("updateButton")->isEnabled();
    }
    // The height a cell of row 0 needs to show its text wrapped in its column.
    int wrappedHeight(int column) const {
        // The option is set up like the table's own, with the column's width and WrapText, so the
        // delegate's size hint is the height the wrapped text needs. A row at least this tall
        // shows the whole note.
        QTableWidget* table = widget<QTableWidget>("updateTable");
        QStyleOptionViewItem option;
        option.initFrom(table);
        option.rect = QRect(0, 0, table->columnWidth(column), table->rowHeight(0));
        option.features |= QStyleOptionViewItem::WrapText;
        return table->itemDelegate()->sizeHint(option, table->model()->index(0, column)).height();
    }
    // The progress bar neither busy nor showing a transfer.
    bool progressIdle() const {
        // A maximum of 0 would mean Qt's busy indicator is showing. A value below the minimum is
        // the state QProgressBar::reset leaves, meaning no transfer is shown.
        return widget<QProgressBar>("progressBar")->maximum() > 0 &&
               widget<QProgressBar>("progressBar")->value() <
                   widget<QProgressBar>("progressBar")->minimum();
    }
    // This reads the first argument of the last updateStatus emission, so at least one must have
    // been recorded.
    Status lastStatus() const { return statusSpy->last().at(0).value<Status>(); }
    // Only files are listed, not folders, so the result counts download files alone.
    QStringList downloads() const { return QDir(downloadFolder).entryList(QDir::Files); }
    void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Toggles the Update check as a user does: the cell made current, then Space.
    void toggleCheck() {
        // Focus and the current cell are set first, so Space toggles the check in cell (0, 3)
        // through the view, as a keyboard user would.
        widget<QTableWidget>("updateTable")->setFocus();
        widget<QTableWidget>("updateTable")->setCurrentCell(0, 3);
        QTest::keyClick(widget<QTableWidget>("updateTable"), Qt::Key_Space);
    }

    // The server is started in SetUp. Each test sets its own routes, and the server keeps its
    // request log until the fixture ends.
    LocalHttpServer server;
    QString sitesFile;
    QString sitesFolder;
    QString downloadFolder;
    // A widget of the open manager, by its object name.
    template <class T> T* widget(const char* name) const { return child<T>(manager.get(), name); }

    // The spies belong to the current manager; open replaces all three together.
    std::unique_ptr<UpdateManagerImpl> manager;
    std::unique_ptr<QSignalSpy> statusSpy;
    std::unique_ptr<QSignalSpy> updatedSpy;
};

// Each case writes a local file, sets the alternate setting, serves a version body and opens a new
// manager, then checks the row and the single status emitted.
TEST_F(UpdateManagerTest, VersionCheckDecidesWhetherAnUpdateIsOffered) {
    struct Case {
        const char* name;
        QByteArray localSites; // empty: no local file
        bool alternate;
        QByteArray version;
        QString item, current, available;
        bool offered;
    };
    const QByteArray local = sitesText("2012-06-15", "AAA");
    const QString site = QStringLiteral("Site configuration");
    const QString alternate = QStringLiteral("Alternate Site configuration");
    const Case cases[] = {
        {"equal dates", local, false, versionFile("2012-06-15"), site, "2012-06-15", "2012-06-15",
         false},
        {"one day later", local, false, versionFile("2012-06-16"), site, "2012-06-15", "2012-06-16",
         true},
        {"older", local, false, versionFile("2012-06-14"), site, "2012-06-15", "2012-06-14", false},
        {"empty siteconfig", local, false, "<v><siteconfig/></v>", site, "2012-06-15", "??", false},
        {"not xml", local, false, "siteconfig 2099-01-01", site, "2012-06-15", "??", false},
        {"text not trimmed", local, false, versionFile(" 2012-06-16"), site, "2012-06-15",
         " 2012-06-16", true},
        {"alternate file on", local, true, versionFile("2012-06-16"), alternate, "2012-06-15",
         "2012-06-16", false},
        {"no local file, alternate on, no date", "", true, "<v><siteconfig/></v>", alternate, "??",
         "??", true},
        {"three parts on the date line", "configDate: 2012-06-15 extra\nsite: A\n", false,
         versionFile("2012-06-14"), site, "??", "2012-06-14", true},
        {"no date line", "site: AAA\n", false, versionFile("2012-06-14"), site, "??", "2012-06-14",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The local file is removed each time, so only this case's file, or no file at all,
        // decides the result.
        QFile::remove(sitesFile);
        if (!c.localSites.isEmpty())
            writeBytes(sitesFile, c.localSites);
        // This setting switches column 0 between "Site configuration" and "Alternate Site
        // configuration".
        ZDSystemSettings::instance().setValue(ZDSystemSettings::AltConfigFile, c.alternate);
        server.setBody(versionPath, c.version);
        // Each case gets a new manager and new spies, so the status count starts again at zero.
        open();
        EXPECT_EQ(cell(0), c.item);
        // The item's name is read in full.
        EXPECT_GE(widget<QTableWidget>("updateTable")->columnWidth(0),
                  widget<QTableWidget>("updateTable")->fontMetrics().horizontalAdvance(c.item) + 6);
        EXPECT_EQ(cell(1), c.current);
        EXPECT_EQ(cell(2), c.available);
        EXPECT_EQ(checked(), c.offered);
        EXPECT_EQ(widget<QPushButton>("updateButton")->isEnabled(), c.offered);
        EXPECT_EQ(
            widget<QTableWidget>("updateTable")->item(0, 3)->flags().testFlag(Qt::ItemIsEnabled),
            c.offered);
        // One check emits exactly one status.
        ASSERT_EQ(statusSpy->count(), 1);
        EXPECT_EQ(lastStatus(),
                  c.offered ? UpdateManagerImpl::UpdateAvailable : UpdateManagerImpl::NoUpdate);
    }
    // Every check asked the one path, with the server's own host and port.
    ASSERT_EQ(server.requests().size(), 10);
    for (const LocalHttpServer::Request& r : server.requests()) {
        // Without a proxy the request line carries the path alone, not the full URL.
        EXPECT_EQ(r.line, "GET " + versionPath + " HTTP/1.1");
        EXPECT_EQ(r.host, "127.0.0.1:" + QByteArray::number(server.port()));
    }
}

TEST_F(UpdateManagerTest, FailedStatusShowsTheReasonAndRefreshWorksAgain) {
    LocalHttpServer::Route missing;
    missing.status = 404;
    // The markup in the reason tests that the box shows it as plain text instead of rendering it.
    missing.reason = "Not <b>Found</b>";
    missing.body = "no such file";
    server.setRoute(versionPath, missing);
    prompts.answerMessage();
    open();
    // An HTTP error status produces exactly one box: "Download failed: " followed by the reason
    // and a period.
    ASSERT_EQ(prompts.seen().size(), 1u);
    EXPECT_EQ(prompts.last().message.title, "Zandor");
    EXPECT_EQ(prompts.last().message.text, "Download failed: Not <b>Found</b>.");
    EXPECT_EQ(prompts.last().message.format, Qt::PlainText);
    EXPECT_EQ(cell(2), "Update check failed");
    EXPECT_TRUE(progressIdle());
    // A failed check emits no status at all.
    EXPECT_EQ(statusSpy->count(), 0);
    // A failed check leaves no file in the download folder.
    EXPECT_TRUE(downloads().isEmpty()) << downloads().join(' ').toStdString();

    // Once the route serves a version file, Refresh sends a second request, whose status shows the
    // new date.
    server.setBody(versionPath, versionFile("2012-06-16"));
    press(widget<QPushButton>("refeshButton"));
    ASSERT_TRUE(waitFor([this] { return statusSpy->count() == 1; }));
    EXPECT_EQ(cell(2), "2012-06-16");
    EXPECT_EQ(server.countOf(versionPath), 2);
}

// The redirect points at a path that is served, so a single request proves it was not followed.
// The 301 reason becomes the failure text.
TEST_F(UpdateManagerTest, RedirectionIsAFailureAndNotFollowed) {
    LocalHttpServer::Route moved;
    moved.status = 301;
    moved.reason = "Moved Permanently";
    moved.headers = {{"Location", "/downloads/toolshed/elsewhere.xml"}};
    server.setRoute(versionPath, moved);
    server.setBody("/downloads/toolshed/elsewhere.xml", versionFile("2012-06-16"));
    prompts.answerMessage();
    open();
    EXPECT_EQ(prompts.messageTexts(), QStringList{"Download failed: Moved Permanently."});
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(statusSpy->count(), 0);
    EXPECT_TRUE(downloads().isEmpty());
}

// Each route breaks the version transfer in a different way. All of them end with a note in the
// table, no box, no status and nothing offered.
TEST_F(UpdateManagerTest, BrokenTransfersEndWithANote) {
    struct Case {
        const char* name;
        LocalHttpServer::Route route;
    };
    LocalHttpServer::Route silent;
    silent.neverAnswer = true;
    LocalHttpServer::Route cut;
    cut.body = versionFile("2012-06-16");
    cut.cutAfter = 20;
    LocalHttpServer::Route huge;
    // The version body is padded with 70 KB of spaces, and the check must treat it as a failed
    // transfer.
    huge.body = versionFile("2012-06-16") + QByteArray(70 * 1024, ' ');
    // The bar is busy while the length is unknown; then the server falls silent.
    LocalHttpServer::Route stalled = cut;
    stalled.lengthUnknown = true;
    stalled.holdOpen = true;
    // The routes are: no answer, a cut-off answer, an oversized body, and an answer of unknown
    // length that then falls silent.
    const Case cases[] = {{"never answers", silent},
                          {"cut off", cut},
                          {"past the cap", huge},
                          {"stalls with its length unknown", stalled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setRoute(versionPath, c.route);
        // The download folder is emptied each time, so downloads() sees only this case's files.
        QDir(downloadFolder).removeRecursively();
        // The server's log runs across cases, so the count before this case is the baseline.
        const int before = server.countOf(versionPath);
        // A 300 ms transfer timeout makes the silent and stalled cases fail quickly.
        open(300);
        EXPECT_EQ(cell(2), "Update check failed");
        EXPECT_TRUE(progressIdle());
        // Broken transfers report only in the table, unlike an HTTP error status, which raises a
        // box.
        EXPECT_TRUE(prompts.seen().empty());
        EXPECT_EQ(statusSpy->count(), 0);
        EXPECT_TRUE(nothingOffered());
        EXPECT_TRUE(downloads().isEmpty()) << downloads().join(' ').toStdString();
        // The queue is free again: Refesh asks anew.
        server.setBody(versionPath, versionFile("2012-06-16"));
        press(widget<QPushButton>("refeshButton"));
        ASSERT_TRUE(waitFor([this] { return statusSpy->count() == 1; }));
        // Two more requests means one from open and one from Refresh, which shows the failed
        // request no longer holds the queue.
        EXPECT_EQ(server.countOf(versionPath), before + 2);
    }
}

TEST_F(UpdateManagerTest, InstallBacksUpTheOldFileByteForByte) {
    // The old file has CRLF line ends and a byte above 0x7F, so the backup must copy the file's
    // bytes without rewriting it as text.
    const QByteArray old =
        "configDate: 2012-06-15\r\nsite: AAA\r\n{\r\n  name: Caf\xe9 Dam\r\n}\r\n";
    writeBytes(sitesFile, old);
    // The fresh file's site code also holds a byte above 0x7F and is stored unchanged.
    const QByteArray fresh = sitesText("2013-05-01", "Z\xfcR");
    server.setBody(versionPath, versionFile("2013-05-01"));
    server.setBody(sitesPath, fresh);
    open();
    // The check offers the update because 2013-05-01 is later than the local 2012-06-15.
    ASSERT_EQ(lastStatus(), UpdateManagerImpl::UpdateAvailable);
    // The main window reloads and refreshes on the signal; that must start nothing.
    QObject::connect(manager.get(), &UpdateManagerImpl::sitesConfigUpdated, manager.get(),
                     &UpdateManagerImpl::refresh);

    // The new file has another project site than the old one: asked, and answered Yes.
    prompts.answerMessage(QMessageBox::Yes);
    // The question appears because the fresh file's only project site differs from AAA. The old
    // file has no code blocks, so no interrogation site is counted as dropped.
    press(widget<QPushButton>("updateButton"));
    ASSERT_TRUE(waitFor([this] { return updatedSpy->count() == 1 && !manager->busy(); }));
    EXPECT_EQ(prompts.messageTexts(),
              QStringList{"The downloaded configuration drops 1 project site (AAA) of the "
                          "current one: runs that use them would lose their detections or "
                          "recaptures. Install it all the same?"});
    // The 50 ms wait gives a refresh triggered by the signal time to start a request, if it were
    // going to.
    QTest::qWait(50);
    EXPECT_EQ(updatedSpy->count(), 1);
    // The backup name is the sites file plus "." and the fixed date: 2013-05-03 becomes
    // ".20130503".
    EXPECT_EQ(bytesOf(sitesFile + ".20130503"), old);
    EXPECT_EQ(bytesOf(sitesFile), fresh);
    EXPECT_EQ(cell(2), "Done.");
    EXPECT_EQ(cell(1), "2013-05-01");
    EXPECT_FALSE(checked());
    EXPECT_FALSE(widget<QPushButton>("updateButton")->isEnabled());
    // After installing, the new file's date is current, so the row offers nothing and the status
    // turns to NoUpdate.
    EXPECT_EQ(lastStatus(), UpdateManagerImpl::NoUpdate);
    // Two requests means the version check and the one sites download; the connected refresh sent
    // nothing.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.countOf(sitesPath), 1);
    // Completed downloads stay in the temporary folder, readable by their owner only.
    const QStringList files = downloads();
    ASSERT_EQ(files.size(), 2);
    for (const QString& name : files) {
        EXPECT_TRUE(name.startsWith("zandor_version.xml") || name.startsWith("sites_config.txt"));
        // The group and other read and write bits must all be clear on each kept download.
        const QFile::Permissions others =
            QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        EXPECT_FALSE(QFile::permissions(downloadFolder + "/" + name) & others);
    }
}

// SetUp removed the sites folder. Installing must create it, and with no old file there is nothing
// to back up, so the folder holds only the new file.
TEST_F(UpdateManagerTest, InstallWithoutAnOldFileMakesTheFolder) {
    const QByteArray whole = bytesOf(fixture("update/whole_configuration.txt"));
    server.setBody(versionPath, versionFile("2013-05-01"));
    server.setBody(sitesPath, whole);
    open();
    ASSERT_TRUE(widget<QPushButton>("updateButton")->isEnabled());
    press(widget<QPushButton>("updateButton"));
    ASSERT_TRUE(waitFor([this] { return updatedSpy->count() == 1; }));
    EXPECT_EQ(bytesOf(sitesFile), whole);
    EXPECT_EQ(QDir(sitesFolder).entryList(QDir::Files), QStringList{"sites_config.txt"});
}

// A download is installed when the program's reader reads it into a configuration a run can
// use, refused with its reason when it would break a run, and asked about when it drops
// sites of the file in force; a refusal or a No leaves that file byte for byte.
TEST_F(UpdateManagerTest, TheInstallCheckRefusesWhatBreaksARunAndAsksBeforeDroppingSites) {
    enum Outcome { Refused, Asked, Installed };
    struct Case {
        const char* name;
        QByteArray body;
        Outcome outcome;
        QString message; // the refusal's reason or the question; "" for none
        QMessageBox::StandardButton answer = QMessageBox::Yes;
        QByteArray current = inForce(); // empty: no file in force
    };
    // This file has the same sites as the file in force and a newer date, and each edit below
    // starts from it.
    const QByteArray four = sitesOf("2013-05-01", {"AAA", "BBB", "CCC", "DDD"}, {"HATCH", "POND"});
    const QString invalid = "Downloaded configuration file is not valid. Aborting.\n";
    const QString unable = "every detection would be \"Unable to find detector\".";
    // Each dropped site takes its code with it, so three dropped project sites also drop three
    // interrogation sites. Both release sites remain, so neither is named.
    const QString oneOfFour =
        "The downloaded configuration drops 3 project sites (BBB, CCC, DDD) and 3 interrogation "
        "sites (BBBJ, CCCJ, DDDJ) of the current one: runs that use them would lose their "
        "detections or recaptures. Install it all the same?";
    // With a space before the colon, no line reads as a detector line, so the file is refused for
    // having none.
    QByteArray noDetector = four;
    noDetector.replace("    R: J", "    R : J");
    QByteArray badDates = four;
    badDates.replace("range: 01-Jan-05 Present", "range: 2005-13-45 31-Jun-05");
    QByteArray someBadDates = four;
    // This pattern matches only the range just before "site: AAA", which is DDDJ's, the last code
    // block. Only that range becomes unreadable, and the file is still installed.
    someBadDates.replace(
        "range: 01-Jan-05 Present\n  {\n    R: J : 1 : BYPASS : 01\n  }\n}\nsite: AAA",
        "range: 2005/01/01 Present\n  {\n    R: J : 1 : BYPASS : 01\n  }\n}\nsite: AAA");
    QByteArray missingBlock = four;
    // AAAX has no code block, yet the file is installed.
    missingBlock.replace("codes: AAAJ", "codes: AAAJ AAAX");
    QByteArray dateWithTab = four;
    // The tab, trailing comment and indented variants of the date line are all accepted.
    dateWithTab.replace("configDate: 2013-05-01", "configDate:\t2013-05-01");
    QByteArray dateWithComment = four;
    dateWithComment.replace("configDate: 2013-05-01", "configDate: 2013-05-01  # the spring list");
    QByteArray indentedDate = four;
    indentedDate.replace("configDate: 2013-05-01", "  configDate: 2013-05-01");
    // "cut inside its release sites" keeps up to indexOf("relsite: POND") + 11, that is "relsite:
    // PO" with no block. Only HATCH survives, so the question names POND. "no release site, none
    // in force" is installed without a question because the file in force has no release sites
    // either.
    const Case cases[] = {
        {"empty body", "", Refused, invalid + "The file is empty."},
        {"no date line", "site: AAA\n{\n}\n", Refused,
         invalid + "It has no \"configDate:\" line with one date, which the update manager "
                   "takes for its version."},
        {"two dates on the date line", "configDate: 2013-05-01 2013-05-02\n" + four, Refused,
         invalid + "It has no \"configDate:\" line with one date, which the update manager "
                   "takes for its version."},
        {"no project site", "configDate: 2013-05-01\ncode: OBS\n", Refused,
         invalid + "It has no project site (\"site:\" line): no detection would find its site."},
        {"a web page with a date and a site line",
         bytesOf(fixture("update/html_page_with_date_and_site.html")), Refused,
         invalid +
             "It has no detector line (\"H:\", \"R:\", \"S:\", \"T:\", \"B:\" or \"U:\" "
             "in a range): " +
             unable},
        {"every detector line lost", noDetector, Refused,
         invalid +
             "It has no detector line (\"H:\", \"R:\", \"S:\", \"T:\", \"B:\" or \"U:\" "
             "in a range): " +
             unable},
        {"no range date readable", badDates, Refused,
         invalid +
             "No range of it has dates that can be read (line 4: \"range: 2005-13-45 "
             "31-Jun-05\"): " +
             unable},
        {"cut off after its first project site",
         bytesOf(fixture("update/cut_after_first_project_site.txt")), Refused,
         invalid + "It has no release site, where the current configuration has 2 (\"HATCH\" "
                   "first): recapture and mortality rows would find no site."},
        {"one site of four, answered No", sitesOf("2013-05-01", {"AAA"}, {"HATCH", "POND"}), Asked,
         oneOfFour, QMessageBox::No},
        {"one site of four, answered Yes", sitesOf("2013-05-01", {"AAA"}, {"HATCH", "POND"}),
         Installed, oneOfFour},
        {"cut inside its release sites", four.left(four.indexOf("relsite: POND") + 11), Asked,
         "The downloaded configuration drops 1 release site (POND) of the current one: runs that "
         "use them would lose their detections or recaptures. Install it all the same?",
         QMessageBox::No},
        {"the same sites", four, Installed, ""},
        {"some range dates unreadable", someBadDates, Installed, ""},
        {"a project site lists an interrogation site without a block", missingBlock, Installed, ""},
        {"the same, no file in force",
         bytesOf(fixture("update/project_site_names_missing_interrogation_site.txt")), Installed,
         "", QMessageBox::Yes, QByteArray()},
        {"the whole example", bytesOf(fixture("update/whole_configuration.txt")), Installed, "",
         QMessageBox::Yes, QByteArray()},
        {"no release site, none in force", sitesOf("2013-05-01", {"AAA"}, {}), Installed, "",
         QMessageBox::Yes, sitesOf("2012-06-15", {"AAA"}, {})},
        {"a tab in the date line", dateWithTab, Installed, ""},
        {"a comment after the date", dateWithComment, Installed, ""},
        {"an indented date line", indentedDate, Installed, ""},
    };
    // Each case builds its own sites folder and file in force, opens a manager, presses Update and
    // waits for the manager to be idle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole folder goes each time, so a backup left by an earlier case cannot satisfy the
        // backup check below.
        QDir(sitesFolder).removeRecursively();
        if (!c.current.isEmpty())
            writeBytes(sitesFile, c.current);
        server.setBody(versionPath, versionFile("2013-05-01"));
        server.setBody(sitesPath, c.body);
        open();
        // An answer is set up only when a box is expected: a refusal gets Ok, a question gets the
        // case's answer.
        if (!c.message.isEmpty())
            prompts.answerMessage(c.outcome == Refused ? QMessageBox::Ok : c.answer);
        press(widget<QPushButton>("updateButton"));
        ASSERT_TRUE(waitFor([this] { return !manager->busy(); }));
        const bool installed = c.outcome == Installed;
        // When no message is expected, no box of any kind may appear.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.seen().empty()) << prompts.messageTexts().join('\n').toStdString();
        } else {
            ASSERT_EQ(prompts.seen().size(), 1u);
            const MessageRequest& box = prompts.last().message;
            EXPECT_EQ(box.text, c.message);
            EXPECT_EQ(box.title, "Zandor");
            // A refusal is shown with an information icon; a question about dropped sites is shown
            // with a question icon.
            EXPECT_EQ(box.icon,
                      c.outcome == Refused ? QMessageBox::Information : QMessageBox::Question);
        }
        // When nothing is installed, the file in force must be unchanged byte for byte, or still
        // missing.
        EXPECT_EQ(bytesOf(sitesFile), installed ? c.body : c.current);
        // A backup exists only when a file was installed over an existing one.
        EXPECT_EQ(QFileInfo(sitesFile + ".20130503").isFile(), installed && !c.current.isEmpty());
        EXPECT_EQ(updatedSpy->count(), installed ? 1 : 0);
        // Every case that installs nothing keeps inForce, so its date is what column 1 still
        // shows.
        EXPECT_EQ(cell(1), installed ? "2013-05-01" : "2012-06-15");
        // Without an install, column 2 still shows the available date from the check.
        EXPECT_EQ(cell(2), installed ? "Done." : "2013-05-01");
        // Clearing the prompts makes the next case's box count start at zero.
        prompts.clear();
    }
}

TEST_F(UpdateManagerTest, ABackupThatCannotBeWrittenLeavesTheOldFile) {
    const QByteArray old = inForce();
    writeBytes(sitesFile, old);
    // A folder at the backup's path means the backup cannot be written as a file.
    QDir().mkpath(sitesFile + ".20130503");
    server.setBody(versionPath, versionFile("2013-05-01"));
    server.setBody(sitesPath,
                   sitesOf("2013-05-01", {"AAA", "BBB", "CCC", "DDD"}, {"HATCH", "POND"}));
    open();
    prompts.answerMessage();
    press(widget<QPushButton>("updateButton"));
    // The wait needs both the box and an idle manager, so the checks below see the install's end
    // state.
    ASSERT_TRUE(waitFor([this] { return prompts.seen().size() == 1 && !manager->busy(); }));
    EXPECT_EQ(prompts.last().message.text, "Unable to save current configuration file. Aborting.");
    EXPECT_EQ(bytesOf(sitesFile), old);
    EXPECT_EQ(updatedSpy->count(), 0);
    // The aborted install keeps the offer: column 2 still shows the available date.
    EXPECT_EQ(cell(2), "2013-05-01");
}

TEST_F(UpdateManagerTest, FailedDownloadsSayWhyAndOfferNothingUntilTheNextCheck) {
    struct Case {
        const char* name;
        LocalHttpServer::Route route;
        QString box;  // "" when none
        QString note; // in the table
    };
    LocalHttpServer::Route cut;
    cut.body = sitesText("2013-05-01", "BBB");
    cut.cutAfter = 40;
    LocalHttpServer::Route silent;
    silent.neverAnswer = true;
    LocalHttpServer::Route huge;
    // The body is 8 MiB plus one byte, and it must end as "the file is too large".
    huge.body = QByteArray(8 * 1024 * 1024 + 1, '#');
    huge.cutAfter = 0;
    // A reason phrase of 36 KB must not make a box taller than the screen.
    LocalHttpServer::Route longReason;
    longReason.status = 503;
    longReason.reason = "Service\tUnavailable " + QByteArray(36 * 1024, 'x');
    // The tab becomes a space and the x's are cut to 77 followed by "...": 20 + 77 + 3 gives a
    // reason of 100 characters.
    const QString shortened = "Service Unavailable " + QString(77, 'x') + "...";
    const Case cases[] = {
        {"cut off", cut, "", "Download failed: the answer was incomplete"},
        {"never answers", silent, "", "Download failed: the server did not answer"},
        {"too large", huge, "", "Download failed: the file is too large"},
        {"a reason phrase of 36 KB", longReason, "Download failed: " + shortened + ".",
         "Download failed: " + shortened},
    };
    // The old date is earlier, so every case's check offers the update.
    const QByteArray old = sitesText("2012-06-15", "AAA");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(sitesFile, old);
        server.setBody(versionPath, versionFile("2013-05-01"));
        server.setRoute(sitesPath, c.route);
        // A 500 ms timeout makes the silent case end quickly.
        open(500);
        ASSERT_EQ(lastStatus(), UpdateManagerImpl::UpdateAvailable);
        prompts.answerMessage();
        press(widget<QPushButton>("updateButton"));
        ASSERT_TRUE(waitFor([this] { return !manager->busy(); }));
        // Only the error status raises a box; transfer failures put their note in the table alone.
        EXPECT_EQ(prompts.messageTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(cell(2), c.note);
        // The note is read in full, on as many lines as it takes.
        EXPECT_GE(widget<QTableWidget>("updateTable")->rowHeight(0), wrappedHeight(2));
        EXPECT_TRUE(nothingOffered());
        EXPECT_TRUE(progressIdle());
        EXPECT_EQ(bytesOf(sitesFile), old);
        EXPECT_EQ(updatedSpy->count(), 0);
        // A failed download emits no new status: the one from the check is still the only one.
        EXPECT_EQ(statusSpy->count(), 1);
        // A new check offers the update again.
        press(widget<QPushButton>("refeshButton"));
        // Refresh emits a second status and enables Update again, so the failed download blocks
        // nothing afterwards.
        ASSERT_TRUE(waitFor([this] { return statusSpy->count() == 2; }));
        EXPECT_TRUE(widget<QPushButton>("updateButton")->isEnabled());
        prompts.clear();
    }
}

TEST_F(UpdateManagerTest, UnwritableSitesFolderIsReported) {
    // A file where the application-data folder should be.
    writeBytes(sitesFolder, "not a folder");
    server.setBody(versionPath, versionFile("2013-05-01"));
    server.setBody(sitesPath, sitesText("2013-05-01", "BBB"));
    open();
    prompts.answerMessage();
    press(widget<QPushButton>("updateButton"));
    ASSERT_TRUE(waitFor([this] { return prompts.seen().size() == 1 && !manager->busy(); }));
    // The text must begin with the fixed sentence and carry something more, a reason, after it.
    EXPECT_TRUE(prompts.last().message.text.startsWith(
        "Unable to write new configuration file. Aborting. "));
    EXPECT_GT(prompts.last().message.text.size(),
              QString("Unable to write new configuration file. Aborting. ").size());
    EXPECT_EQ(updatedSpy->count(), 0);
    // The file in the folder's place is left as it was.
    EXPECT_EQ(bytesOf(sitesFolder), "not a folder");
}

TEST_F(UpdateManagerTest, UpdateAndRefreshAreIgnoredWhileARequestRuns) {
    writeBytes(sitesFile, sitesText("2012-06-15", "AAA"));
    LocalHttpServer::Route silent;
    silent.neverAnswer = true;
    server.setRoute(versionPath, silent);
    // The long timeout and the skipped wait keep the first request open for the whole test.
    open(20000, false);
    // The test waits until the server has the request, so the presses below happen while it is
    // running.
    ASSERT_TRUE(waitFor([this] { return server.requests().size() == 1; }));
    // Until the check decides, the Update check is cleared but can be changed.
    EXPECT_FALSE(checked());
    EXPECT_TRUE(
        widget<QTableWidget>("updateTable")->item(0, 3)->flags().testFlag(Qt::ItemIsEnabled));
    // Refresh while busy sends nothing, but the row's name still follows the new setting, as
    // cell(0) shows below.
    ZDSystemSettings::instance().setValue(ZDSystemSettings::AltConfigFile, true);
    press(widget<QPushButton>("refeshButton"));
    press(widget<QPushButton>("updateButton"));
    QTest::qWait(100);
    EXPECT_EQ(cell(0), "Alternate Site configuration");
    EXPECT_EQ(cell(2), "Checking...");
    EXPECT_FALSE(widget<QPushButton>("updateButton")->isEnabled());
    EXPECT_TRUE(manager->busy());
    // Still one request: neither Refresh nor Update started another.
    EXPECT_EQ(server.requests().size(), 1);
    // Closing the program mid-request leaves no partial file behind.
    EXPECT_EQ(downloads().size(), 1);
    // Destroying the manager removes the open download file.
    manager.reset();
    EXPECT_TRUE(downloads().isEmpty());
}

TEST_F(UpdateManagerTest, ClearedCheckAndBlockedInstallDoNothing) {
    const QByteArray old = sitesText("2012-06-15", "AAA");
    writeBytes(sitesFile, old);
    server.setBody(versionPath, versionFile("2013-05-01"));
    LocalHttpServer::Route slow;
    slow.body = sitesText("2013-05-01", "AAA");
    // A 300 ms delay keeps the download running long enough for the install to be blocked partway
    // through.
    slow.delayMs = 300;
    server.setRoute(sitesPath, slow);
    open();
    ASSERT_TRUE(widget<QPushButton>("updateButton")->isEnabled());

    // A run is active: Update is held off.
    manager->setInstallBlocked(true);
    EXPECT_FALSE(widget<QPushButton>("updateButton")->isEnabled());
    press(widget<QPushButton>("updateButton"));
    manager->setInstallBlocked(false);
    EXPECT_TRUE(widget<QPushButton>("updateButton")->isEnabled());

    // The check cleared: Update asks for nothing.
    toggleCheck();
    ASSERT_FALSE(checked());
    press(widget<QPushButton>("updateButton"));
    QTest::qWait(50);
    // Zero requests to the sites path, across both the blocked press and the cleared one.
    EXPECT_EQ(server.countOf(sitesPath), 0);
    EXPECT_FALSE(manager->busy());

    // A run starts while the download is under way: the file is installed only after it.
    toggleCheck();
    ASSERT_TRUE(checked());
    press(widget<QPushButton>("updateButton"));
    // Blocking right after the press lets the download finish while the install waits.
    manager->setInstallBlocked(true);
    // Not busy means the download has ended, yet the file is unchanged and no signal has come.
    ASSERT_TRUE(waitFor([this] { return !manager->busy(); }));
    EXPECT_EQ(server.countOf(sitesPath), 1);
    EXPECT_EQ(bytesOf(sitesFile), old);
    EXPECT_EQ(updatedSpy->count(), 0);
    // Unblocking installs at once: the signal and the new bytes are checked with no wait.
    manager->setInstallBlocked(false);
    EXPECT_EQ(updatedSpy->count(), 1);
    EXPECT_EQ(bytesOf(sitesFile), sitesText("2013-05-01", "AAA"));
    EXPECT_EQ(cell(2), "Done.");
}

TEST_F(UpdateManagerTest, DownloadsAvoidAFolderThatIsNotTheUsersOwn) {
    // Someone planted the shared download folder as a link: a private folder serves instead.
    const QString elsewhere = workPath("elsewhere");
    QDir().mkpath(elsewhere);
    QDir().mkpath(QDir::tempPath() + "/WYM");
    // The shared download folder's path is made a link to a folder elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere, downloadFolder));
    server.setBody(versionPath, versionFile("2012-06-16"));
    open();
    EXPECT_EQ(statusSpy->count(), 1);
    // Nothing may be written through the link.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    bool found = false;
    const QDir temp(QDir::tempPath());
    // Each temporary folder named "zandor-*" that holds a version download must deny group and
    // others read and write access; at least one must exist.
    for (const QString& name : temp.entryList(QStringList{"zandor-*"}, QDir::Dirs)) {
        const QString folder = temp.filePath(name);
        if (QDir(folder).entryList(QStringList{"zandor_version.xml*"}, QDir::Files).isEmpty())
            continue;
        found = true;
        EXPECT_EQ(QFile::permissions(folder) &
                      (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                  QFile::Permissions());
    }
    EXPECT_TRUE(found);
}

TEST_F(UpdateManagerTest, DownloadFileThatCannotBeMadeIsReported) {
    // The temporary folder is a file: no download file can be made in it.
    const QByteArray saved = qgetenv("TMPDIR");
    const QString notAFolder = workPath("not-a-folder");
    writeBytes(notAFolder, "x");
    // On Unix, QDir::tempPath follows TMPDIR, so the manager's temporary files must be made inside
    // a plain file.
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    server.setBody(versionPath, versionFile("2012-06-16"));
    prompts.answerMessage();
    open();
    // The environment is restored before any assertion, so a failing check cannot leave it changed
    // for later tests.
    qputenv("TMPDIR", saved);
    ASSERT_EQ(prompts.seen().size(), 1u);
    EXPECT_EQ(prompts.last().message.title, "HTTP");
    // The message names the template path, the temporary folder plus "/zandor_version.xmlXXXXXX",
    // then the reason.
    EXPECT_TRUE(prompts.last().message.text.startsWith("Unable to save the file " + notAFolder +
                                                       "/zandor_version.xmlXXXXXX: "))
        << prompts.last().message.text.toStdString();
    EXPECT_EQ(prompts.last().message.format, Qt::PlainText);
    // Since no download file could be made, no request was sent.
    EXPECT_EQ(server.requests().size(), 0);
    // Nothing is left queued: Refesh checks again.
    press(widget<QPushButton>("refeshButton"));
    ASSERT_TRUE(waitFor([this] { return statusSpy->count() == 1; }));
}

TEST_F(UpdateManagerTest, PortEightyIsNotNamedInTheHostHeader) {
    // The local server stands in as a proxy, so no connection to port 80 is needed.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
    // Through a proxy the request line carries the absolute URL, so the route is keyed by the full
    // URL.
    server.setBody("http://update.example" + versionPath, versionFile("2012-06-16"));
    // No port is set in this address, and the Host header must name the bare host.
    UpdateServer address;
    address.host = QStringLiteral("update.example");
    manager = std::make_unique<UpdateManagerImpl>(nullptr, "UpdateManager", false,
                                                  Qt::WindowFlags(), address);
    const bool ended = waitFor([this] { return !manager->busy(); });
    // The proxy is reset before the assertion, so a failed wait cannot leave it set for later
    // tests.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    ASSERT_TRUE(ended);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].line, "GET http://update.example" + versionPath + " HTTP/1.1");
    // The Host header carries no ":80" after the host.
    EXPECT_EQ(server.requests()[0].host, "update.example");
    EXPECT_EQ(cell(2), "2012-06-16");
}
