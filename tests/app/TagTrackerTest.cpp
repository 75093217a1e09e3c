// The tag tracker: a tag found in every file, a tag only in an errors file, a tag found
// nowhere, invalid codes, the recent-tags list, details on and off, the capture-history
// labels and the line search.
#include "common/ResultsPageTest.h"

#include "app/results/ErrorsPage.h"
#include "app/results/TrackerPage.h"
#include "common/EventLoopTurns.h"
#include "common/NonRegularFiles.h"
#include "config/LineReader.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"
#include "engine/RunInfoDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

class TagTrackerTest : public ResultsPageTest {
protected:
    void SetUp() override {
        ResultsPageTest::SetUp();
        ASSERT_TRUE(copyFixtureTree("results/tracker"));
        ASSERT_TRUE(SitesConfig::instance().load(fixture("sites/small_river.txt")));
        setFolders("out", "data");
    }
    void TearDown() override {
        SitesConfig::instance().clear();
        ResultsPageTest::TearDown();
    }
    void track(ResultsManagerImpl& window, const QString& typed) {
        child<QComboBox>(&window, "pitComboBox")->lineEdit()->clear();
        QTest::keyClicks(child<QComboBox>(&window, "pitComboBox")->lineEdit(), typed);
        QTest::mouseClick(child<QPushButton>(&window, "goButton"), Qt::LeftButton);
    }
    QString pageText(const ResultsManagerImpl& window) { return page<TrackerPage>(window).text(); }
    // The box for a code that is no tag id: the code, and what a tag id looks like.
    static QString refusal(const QString& code) {
        return "Input is not a valid PIT-Tag: \"" + code +
               "\".\nA PIT-tag id holds only the digits 0 to 9, the capital letters A to F and "
               "dots, as in 3D9.1BF180309F.";
    }
};

TEST_F(TagTrackerTest, TagSeenInEveryFileShowsItsHistoryAndItsEventsByDate) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    track(window, "  3D9.AAA1 ");
    const QString text = pageText(window);
    EXPECT_TRUE(text.startsWith("Summary Report for 3D9.AAA1\nResults Summary:"))
        << text.toStdString();
    // In the capture histories, so the errors file's flags are not listed.
    EXPECT_FALSE(text.contains("Observation on known juvenile detector"));
    EXPECT_FALSE(text.contains("Output for")); // details off

    const std::vector<QTextTable*> found =
        tables(child<QTextEdit>(&window, "trackerTextEdit")->document());
    ASSERT_EQ(found.size(), 2u);
    const std::vector<QStringList> history = rows(found[0]);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0], QStringList({"Tag ID", "rel", "S1", "S2", "S3", "A1a+A2a", "icov 1"}));
    EXPECT_EQ(history[1], QStringList({"3D9.AAA1", "1", "1", "0", "1", "0", "155"}));

    // Release, detections and the recapture in date order, whatever file they come from;
    // the comment line naming the tag is never found; an unknown detector stays empty.
    const std::vector<QStringList> events = rows(found[1]);
    const std::vector<QStringList> expected = {
        {"Site", "Obs Date", "Outcome", "Detector", "Coil", "Source"},
        {"SNAKER", "04/20/2002 10:00:00", "", "RELEASE", "", "trk.tag"},
        {"GRJ", "05/01/2002 06:30:00", "R", "RIGHT, UPPER", "01", "trk.obs"},
        {"LGR", "05/02/2002 09:15:00", "", "RECAPTURE", "", "trk.rcp"},
        {"GRJ", "05/03/2002 12:00:00", "R", "RIGHT, UPPER", "02", "trk.obs"},
        {"XXX", "05/04/2002 07:00:00", "", "", "01", "trk.obs"}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(child<QComboBox>(&window, "pitComboBox")->itemText(0), "3D9.AAA1");
    EXPECT_EQ(window.statusBar()->currentMessage(), "done.");
}

TEST_F(TagTrackerTest, TagOnlyInAnErrorsFileListsItsFlags) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    track(window, "3D9.BBB2");
    const QString text = pageText(window);
    EXPECT_TRUE(text.contains("Results Summary:\ntrk.err:\nNo release data found\nObservations  "
                              "out of sequence\nInterrogation Data Summary View:"))
        << text.toStdString();
    const std::vector<QTextTable*> found =
        tables(child<QTextEdit>(&window, "trackerTextEdit")->document());
    ASSERT_EQ(found.size(), 1u);
    // A release line without a date prints the missing date.
    EXPECT_EQ(rows(found[0])[1][1], QString("01/01/-4713 -12:00:00"))
        << rows(found[0])[1][1].toStdString();
}

TEST_F(TagTrackerTest, TagFoundNowhereSaysSoInEverySection) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    track(window, "3D9.CCC3");
    child<QCheckBox>(&window, "trackerDetailCheckBox")
        ->setChecked(true); // tracks the code again, with details
    const QString expected = "Summary Report for 3D9.CCC3\n"
                             "Results Summary:\nNo matching data found.\n"
                             "Interrogation Data Summary View:\ntrk:\nNo matching data found.\n"
                             "Output for 3D9.CCC3\n"
                             "Capture History Output:\nNo matching data found.\n"
                             "Sequence File(s)\nNo matching data found.\n"
                             "Error File(s)\nNo matching data found.\n"
                             "Travel Time File(s)\nNo matching data found.\n"
                             "Detection Date File(s)\nNo matching data found.\n"
                             "Raw Data for 3D9.CCC3\n"
                             "Observation File(s)\nNo matching data found.\n"
                             "Tag File(s)\nNo matching data found.\n"
                             "Recapture File(s)\nNo matching data found.\n"
                             "Mortality File(s)\nNo matching data found.";
    EXPECT_EQ(pageText(window), expected);
}

TEST_F(TagTrackerTest, DetailsListEveryMatchingLineAndTheSwitchIsStoredAndRebuilds) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    track(window, "3D9.AAA1");
    child<QCheckBox>(&window, "trackerDetailCheckBox")->setChecked(true);
    EXPECT_TRUE(ZDSystemSettings::instance().value(ZDSystemSettings::ShowTrackerDetails).toBool());
    const QString text = pageText(window);
    EXPECT_TRUE(text.contains("Output for 3D9.AAA1\nCapture History Output:\ntrk.ch:\n"
                              "3D9.AAA1 1 1 0 1 0 155\nSequence File(s)"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        "Error File(s)\ntrk.err:\n3D9.AAA1 1 0 0 0 0 0 0 0 0 0 0 0 0 0\nTravel Time File(s)"));
    // The lines as they stand, carriage returns dropped, comments never.
    EXPECT_TRUE(text.contains("Observation File(s)\ntrk.obs:\n3D9.AAA1,GRJ,2002-05-03 12:00:00,02\n"
                              "3D9.AAA1,GRJ,2002-05-01 06:30:00,01\n"
                              "3D9.AAA1,XXX,2002-05-04 07:00:00,01\nTag File(s)"));
    EXPECT_TRUE(text.endsWith("Mortality File(s)\nNo matching data found."));
    EXPECT_FALSE(text.contains('\r'));

    child<QCheckBox>(&window, "trackerDetailCheckBox")->setChecked(false);
    EXPECT_FALSE(ZDSystemSettings::instance().value(ZDSystemSettings::ShowTrackerDetails).toBool());
    EXPECT_FALSE(pageText(window).contains("Output for"));
}

TEST_F(TagTrackerTest, InvalidCodesShowTheMessageAndChangeNothing) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    track(window, "3D9.AAA1");
    const QString before = pageText(window);
    auto* codes = child<QComboBox>(&window, "pitComboBox");
    for (const char* typed : {"3d9.1bf", "3D9 AAA1", ""}) {
        // Go, and Enter in the field as the keyboard gives it: to the combo box, which has
        // the focus and hands the key to its line edit.
        for (bool enter : {false, true}) {
            SCOPED_TRACE(std::string(typed) + (enter ? " (Enter)" : " (Go)"));
            const std::size_t asked = prompts.seen().size();
            prompts.answerMessage();
            if (enter) {
                codes->lineEdit()->setText(typed);
                QTest::keyClick(codes, Qt::Key_Return);
            } else {
                track(window, typed);
            }
            ASSERT_EQ(prompts.seen().size(), asked + 1);
            const MessageRequest& box = prompts.last().message;
            EXPECT_EQ(box.icon, QMessageBox::Critical);
            EXPECT_EQ(box.title, "Zandor");
            EXPECT_EQ(box.text, refusal(typed));
            EXPECT_EQ(pageText(window), before);
            EXPECT_EQ(codes->count(), 1);
        }
    }
    // Switching the details on with an empty code field asks the same.
    child<QComboBox>(&window, "pitComboBox")->lineEdit()->clear();
    prompts.answerMessage();
    child<QCheckBox>(&window, "trackerDetailCheckBox")->setChecked(true);
    EXPECT_EQ(prompts.last().message.text, refusal(""));
}

// The report stays what its search found. When the group chosen or the group's files are no
// longer those, a line above it says so, until the tag is searched again (Enter in the tag
// field is Go); a marking of the pages that changed nothing adds no line.
TEST_F(TagTrackerTest, ALineSaysWhenTheReportNoLongerShowsTheGroupsFiles) {
    const QString changed = "The group's results have changed since this search; press Go to "
                            "search again.";
    struct Case {
        const char* what;
        std::function<void(ResultsManagerImpl&)> change;
        QString line; // "" when none
    };
    const Case cases[] = {
        {"the pages marked stale, nothing changed", [](ResultsManagerImpl& w) { w.setStale(true); },
         ""},
        {"another group", [](ResultsManagerImpl& w) { w.setGroup("other"); },
         "This search shows the group \"trk\"; press Go to search the group \"other\"."},
        {"another group and back",
         [](ResultsManagerImpl& w) {
             w.setGroup("other");
             w.setGroup("trk");
         },
         ""},
        {"a run again, with a site fewer",
         [this](ResultsManagerImpl& w) {
             writeFile("out/trk.ch", "DRAVO2 tracker fixture\nnper 5\n3D9.AAA1 1 1 0 1 155\n");
             w.setStale(true);
         },
         changed},
        {"a detection added to an input",
         [this](ResultsManagerImpl& w) {
             QFile obs(workPath("data/trk.obs"));
             ASSERT_TRUE(obs.open(QIODevice::Append));
             obs.write("3D9.AAA1,GRJ,2002-05-09 06:30:00,01\n");
             obs.close();
             w.setStale(true);
         },
         changed},
        {"another output folder with a group of that name",
         [this](ResultsManagerImpl& w) {
             for (const char* file : {"trk.cfg", "trk.ch", "trk.err"})
                 copyFixture(QString("results/tracker/out/") + file, QString("out2/") + file);
             setFolders("out2", "data");
             w.outputDirChanged("out2");
         },
         changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(copyFixtureTree("results/tracker"));
        copyFixture("results/tracker/out/trk.cfg", "out/other.cfg");
        copyFixture("results/tracker/out/trk.ch", "out/other.ch");
        setFolders("out", "data");
        ResultsManagerImpl window(nullptr, nullptr, {});
        window.setGroup("trk");
        showTab(window, "tracker");
        track(window, "3D9.AAA1");
        auto* line = child<QLabel>(&window, "trackerStaleLabel");
        EXPECT_TRUE(line->isHidden());
        const QString report = pageText(window);

        c.change(window);
        EXPECT_EQ(line->isHidden(), c.line.isEmpty());
        EXPECT_EQ(line->text(), c.line);
        EXPECT_EQ(pageText(window), report); // kept as it was

        // Shown on another tab, the tracker says it when it is shown again.
        if (!c.line.isEmpty()) {
            showTab(window, "errors");
            line->hide();
            window.setStale(true);
            showTab(window, "tracker");
            EXPECT_FALSE(line->isHidden());
        }
        QTest::keyClick(child<QComboBox>(&window, "pitComboBox"), Qt::Key_Return);
        EXPECT_TRUE(line->isHidden());
        EXPECT_TRUE(pageText(window).startsWith("Summary Report for 3D9.AAA1"));
    }
}

TEST_F(TagTrackerTest, RecentListKeepsItsOrderAndDropsTheOldestOfThirty) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    QStringList codes;
    for (int i = 0; i < 30; ++i)
        codes.append(QString("3D9.%1").arg(i, 2, 10, QChar('0')));
    window.addPitCodes(codes);
    track(window, "3D9.05"); // already listed: the order stays
    EXPECT_EQ(window.trackedPits(), codes);
    track(window, "3D9.AAA1");
    QStringList expected = codes.mid(0, 29);
    expected.prepend("3D9.AAA1");
    EXPECT_EQ(window.trackedPits(), expected);
    EXPECT_EQ(child<QComboBox>(&window, "pitComboBox")->currentText(), "3D9.AAA1");
}

TEST_F(TagTrackerTest, NoGroupOrNoRunInfoWritesOneLine) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    QFile::remove(workPath("out/trk.cfg"));
    track(window, "3D9.AAA1");
    EXPECT_EQ(pageText(window), "Can't find run configuration information.");
    setFolders("nowhere", "data");
    window.outputDirChanged("nowhere");
    track(window, "3D9.AAA1");
    EXPECT_EQ(pageText(window), "No group selected.");
    EXPECT_EQ(window.statusBar()->currentMessage(), "done.");
}

TEST_F(TagTrackerTest, GoPressedAgainDuringASearchEndsItAndBuildsTheNewCode) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    child<QCheckBox>(&window, "trackerDetailCheckBox")->blockSignals(true);
    child<QCheckBox>(&window, "trackerDetailCheckBox")->setChecked(true);
    child<QCheckBox>(&window, "trackerDetailCheckBox")->blockSignals(false);
    track(window, "3D9.BBB2");
    const QString alone = pageText(window);

    // The second request arrives while the first lets events through; the first build
    // goes no further than that pause, so its details are never written.
    bool fired = false;
    bool firstDetailsWritten = false;
    QTimer::singleShot(0, &window, [&] {
        fired = true;
        child<QComboBox>(&window, "pitComboBox")->setEditText("3D9.BBB2");
        QTest::mouseClick(child<QPushButton>(&window, "goButton"), Qt::LeftButton);
    });
    {
        const EventLoopTurns watch([&] {
            firstDetailsWritten =
                firstDetailsWritten || pageText(window).contains("Output for 3D9.AAA1");
        });
        track(window, "3D9.AAA1");
    }
    EXPECT_TRUE(fired);
    EXPECT_FALSE(firstDetailsWritten);
    EXPECT_EQ(pageText(window), alone);
    EXPECT_EQ(pageText(window).count("Summary Report for"), 1);
    // The request takes its code when Go is pressed: an invalid one says so at once and
    // leaves the build in progress alone.
    QTimer::singleShot(0, &window, [&] {
        prompts.answerMessage();
        child<QComboBox>(&window, "pitComboBox")->setEditText("3d9");
        QTest::mouseClick(child<QPushButton>(&window, "goButton"), Qt::LeftButton);
    });
    track(window, "3D9.BBB2");
    EXPECT_EQ(prompts.last().message.text, refusal("3d9"));
    EXPECT_EQ(pageText(window), alone);
}

namespace {
// An interrogation file of the tracker fixture's header and `count` detections of the tag
// at GRJ, a minute apart from 1 May 2002, written latest first.
QByteArray detections(const QByteArray& tag, int count) {
    QByteArray text = "Tag Code,Obs Site,Obs Time,Coil\n";
    const QDateTime start(QDate(2002, 5, 1), QTime(0, 0));
    for (int i = count - 1; i >= 0; --i)
        text += tag + ",GRJ," + start.addSecs(60LL * i).toString("yyyy-MM-dd hh:mm:ss").toLatin1() +
                ",01\n";
    return text;
}
} // namespace

TEST_F(TagTrackerTest, ALongSearchAndItsTablesLetEventsThrough) {
    // A shed tag lying in a detector: tens of thousands of detections.
    writeFile("data/trk.obs", detections("3D9.AAA1", 40000));
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    int whileSearching = 0; // turns of the event loop while the run's files are searched
    int whileFilling = 0;   // ... while the event table is being filled
    {
        const EventLoopTurns turns([&] {
            const QString text = pageText(window);
            const qsizetype detections = text.count("RIGHT, UPPER");
            if (text.contains("Interrogation Data Summary View:") && !text.contains("Obs Date"))
                ++whileSearching;
            if (detections > 0 && detections < qsizetype(trackerRowsPerList) - 1)
                ++whileFilling;
        });
        track(window, "3D9.AAA1");
    }
    // Searching the three files alone would let them through three times.
    EXPECT_GE(whileSearching, 8);
    EXPECT_GE(whileFilling, 1);
    EXPECT_EQ(window.statusBar()->currentMessage(), "done.");
}

TEST_F(TagTrackerTest, ACutListKeepsEachSitesFirstAndLastThenTheEarliestAndSaysSo) {
    const int count = static_cast<int>(trackerRowsPerList) + 50;
    writeFile("data/trk.obs", detections("3D9.AAA1", count));
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    track(window, "3D9.AAA1");
    const QString text = pageText(window);
    // The release, the detections and the recapture.
    const QString sentence = QString("%1 lines matched, %2 shown: each site's first and last, "
                                     "then the earliest of the rest.")
                                 .arg(count + 2)
                                 .arg(static_cast<int>(trackerRowsPerList));
    EXPECT_TRUE(text.contains("trk:\n" + sentence + "\n")) << text.left(400).toStdString();
    const std::vector<QTextTable*> found =
        tables(child<QTextEdit>(&window, "trackerTextEdit")->document());
    ASSERT_EQ(found.size(), 2u);
    const std::vector<QStringList> events = rows(found[1]);
    ASSERT_EQ(events.size(), trackerRowsPerList + 1);
    // In date order: the release, the detections from the first on, the last detection of
    // the tag lying in the detector, and the recapture of the next day at another site,
    // which the repeats before it do not hide.
    EXPECT_EQ(events[1][3], "RELEASE");
    EXPECT_EQ(events[2][1], "05/01/2002 00:00:00");
    EXPECT_EQ(events[3][1], "05/01/2002 00:01:00");
    const QString last = QDateTime(QDate(2002, 5, 1), QTime(0, 0))
                             .addSecs(60LL * (count - 1))
                             .toString("MM/dd/yyyy hh:mm:ss");
    EXPECT_EQ(events[trackerRowsPerList - 1][1], last);
    EXPECT_EQ(events.back()[3], "RECAPTURE");
    EXPECT_EQ(events.back()[0], "LGR");
    // A list that shows every line says nothing of the kind.
    EXPECT_EQ(text.count("matched,"), 1);
}

TEST_F(TagTrackerTest, AShortCodeShowsAtMostThePageBoundInAll) {
    // "3D9" is in every line of every file.
    const int count = static_cast<int>(trackerRowsPerList) + 100;
    QByteArray ch = "DRAVO2 tracker fixture\nnper 6\n", err, dd = "pitcode rel rel\n";
    QByteArray tag = "Tag Code,Release Date,Release Site,Species,Run,Rear Type,Length\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray id = "3D9.1BF" + QByteArray::number(100000 + i);
        ch += id + " 1 1 0 1 0 155\n";
        err += id + " 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
        dd += id + " 2452384.916667\n";
        tag += id + ",2002-04-20 10:00:00,SNAKER,1,1,H,155\n";
    }
    writeFile("out/trk.ch", ch);
    writeFile("out/trk.err", err);
    writeFile("out/trk.dd", dd);
    writeFile("data/trk.tag", tag);
    writeFile("data/trk.obs", detections("3D9.1BF100000", count));
    writeFile("data/trk.rcp", "Tag Code,Recap Date,Recap Site,River Km\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    child<QCheckBox>(&window, "trackerDetailCheckBox")->blockSignals(true);
    child<QCheckBox>(&window, "trackerDetailCheckBox")->setChecked(true);
    child<QCheckBox>(&window, "trackerDetailCheckBox")->blockSignals(false);
    track(window, "3D9");

    // The lists in page order with the lines that match: the capture histories, the
    // events, then the details of the capture histories, errors, detection dates,
    // interrogations and releases. Each shows what the page has left, up to its bound.
    const int matches[] = {count, 2 * count, count, count, count, count, count};
    QStringList expected;
    std::size_t left = trackerRowsPerPage;
    std::size_t total = 0;
    for (int matched : matches) {
        const std::size_t shown = std::min({std::size_t(matched), trackerRowsPerList, left});
        left -= shown;
        total += shown;
        // The event table says which events it keeps.
        expected.append(QString("%1 lines matched, %2 shown").arg(matched).arg(shown) +
                        (expected.size() == 1 ? ": each site's first and last, then the earliest "
                                                "of the rest."
                                              : "."));
    }
    ASSERT_LT(total, std::size_t(7 * count)); // the page bound cuts some lists short
    const QString text = pageText(window);
    QStringList sentences;
    for (const QString& line : text.split('\n'))
        if (line.contains(" matched, "))
            sentences.append(line);
    EXPECT_EQ(sentences, expected);
    const std::vector<QTextTable*> found =
        tables(child<QTextEdit>(&window, "trackerTextEdit")->document());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(std::size_t(found[0]->rows()), trackerRowsPerList + 1);
    EXPECT_EQ(std::size_t(found[1]->rows()), trackerRowsPerList + 1);
}

TEST_F(TagTrackerTest, ATabSwitchDuringABuildBuildsTheOtherPageAtOnce) {
    writeFile("data/trk.obs", detections("3D9.AAA1", 20000));
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    showTab(window, "tracker");
    bool switched = false;
    bool errorsBuiltDuringTheBuild = false;
    {
        const EventLoopTurns turns([&] {
            if (switched || !pageText(window).contains("Interrogation Data Summary View:"))
                return;
            switched = true;
            showTab(window, "errors");
            errorsBuiltDuringTheBuild =
                !page<ErrorsPage>(window).isStale() &&
                page<ErrorsPage>(window).text().startsWith("Error Report for \"trk\"") &&
                !pageText(window).contains("Source");
        });
        track(window, "3D9.AAA1");
    }
    EXPECT_TRUE(switched);
    EXPECT_TRUE(errorsBuiltDuringTheBuild);
    // The tracker's page is then finished all the same.
    EXPECT_EQ(tables(child<QTextEdit>(&window, "trackerTextEdit")->document()).size(), 2u);
    EXPECT_EQ(window.statusBar()->currentMessage(), "done.");
}

TEST_F(TagTrackerTest, InputOrOutputThatIsNoRegularFileIsAMissingFile) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("trk");
    child<QCheckBox>(&window, "trackerDetailCheckBox")->blockSignals(true);
    child<QCheckBox>(&window, "trackerDetailCheckBox")->setChecked(true);
    child<QCheckBox>(&window, "trackerDetailCheckBox")->blockSignals(false);
    const QStringList files = {"data/trk.obs", "data/trk.tag", "out/trk.ch", "out/trk.err"};
    for (const QString& file : files)
        ASSERT_TRUE(QFile::remove(workPath(file)));
    track(window, "3D9.AAA1");
    const QString missing = pageText(window);
    ASSERT_TRUE(missing.contains("No matching data found.")) << missing.toStdString();

    for (non_regular::Kind kind : non_regular::allKinds) {
        QStringList fifos;
        for (const QString& file : files) {
            const QString fifo = non_regular::makeNonRegular(workPath(file), kind);
            ASSERT_NE(fifo, "!") << file.toStdString();
            if (!fifo.isEmpty())
                fifos.append(fifo);
        }
        non_regular::FifoWatchdog watchdog(fifos);
        track(window, "3D9.AAA1");
        EXPECT_FALSE(watchdog.stop()) << non_regular::kindName(kind);
        EXPECT_EQ(pageText(window), missing) << non_regular::kindName(kind);
    }
}
