// The pages built in steps (summary, data, Cormack-Jolly-Seber): events get through while a
// page builds; a newer request, another tab or the window closed ends the build with the
// page stale and empty, built whole when next asked for; an export or a save asked for
// during a build holds it to its end and saves whole texts.
#include "common/ResultsPageTest.h"

#include "app/results/BuildSteps.h"
#include "app/results/CjsPage.h"
#include "common/EventLoopTurns.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QStatusBar>

#include <functional>

class BuildStepsTest : public ResultsPageTest {
protected:
    void SetUp() override {
        ResultsPageTest::SetUp();
        ASSERT_TRUE(copyFixtureTree("results/combined_group"));
        copyFixture("results/two_populations.ch", "out/two_populations.ch");
        copyFixture("results/two_populations.cfg", "out/two_populations.cfg");
        copyFixture("results/two_populations.ch", "out/second.ch");
        copyFixture("results/two_populations.cfg", "out/second.cfg");
        setFolders("out", "data");
        // Events are let through at every step, however fast the machine.
        BuildSteps::setSliceMs(0);
    }
    void TearDown() override {
        BuildSteps::setSliceMs(BuildSteps::defaultSliceMs);
        ResultsPageTest::TearDown();
    }

    struct Page {
        const char* tab;
        const char* group;
        const char* title; // the start of its report
    };
    static constexpr Page summary{"summary", "both", "Summary Report for \"both\""};
    static constexpr Page data{"data", "both", "Data Input Report for \"both\""};
    static constexpr Page cjs{"cjs", "two_populations",
                              "Cormack/Jolly-Seber Estimates for \"two_populations\""};

    static ResultsPage& pageOf(const ResultsManagerImpl& window, const Page& p) {
        return *child<ResultsPage>(&window, p.tab);
    }
    // Shows the page, then chooses the group, which builds it.
    static void open(ResultsManagerImpl& window, const Page& p) {
        showTab(window, p.tab);
        window.setGroup(p.group);
    }
    // The page's report built with nothing in its way.
    static QString wholeText(const Page& p) {
        ResultsManagerImpl window(nullptr, nullptr, {});
        window.show();
        open(window, p);
        return pageOf(window, p).text();
    }
    // Opens the page, calling `during` once at the first turn of the event loop that its
    // build lets in, its report begun.
    static void openWithin(ResultsManagerImpl& window, const Page& p,
                           const std::function<void()>& during) {
        bool called = false;
        const EventLoopTurns turns([&] {
            const ResultsPage& page = pageOf(window, p);
            if (called || !page.isStale() || !page.text().startsWith(p.title))
                return;
            called = true;
            during();
        });
        open(window, p);
        ASSERT_TRUE(called);
    }
};

TEST_F(BuildStepsTest, EventsGetThroughWhileAPageBuilds) {
    for (const Page& p : {summary, data, cjs}) {
        SCOPED_TRACE(p.tab);
        ResultsManagerImpl window(nullptr, nullptr, {});
        window.show();
        int turns = 0; // while the report is begun and the page not yet built
        {
            const EventLoopTurns counting([&] {
                const ResultsPage& page = pageOf(window, p);
                if (page.isStale() && page.text().startsWith(p.title))
                    ++turns;
            });
            open(window, p);
        }
        EXPECT_GE(turns, 2);
        EXPECT_FALSE(pageOf(window, p).isStale());
        EXPECT_EQ(pageOf(window, p).text(), wholeText(p));
    }
}

TEST_F(BuildStepsTest, ABuildGivesWayWithThePageLeftStaleAndIsBuiltWholeWhenNextAskedFor) {
    const struct {
        Page page;
        const char* what;
        std::function<void(ResultsManagerImpl&)> during;
        // Asks for the page again afterwards, as a user would.
        std::function<void(ResultsManagerImpl&)> again;
    } cases[] = {
        {summary, "another tab", [](ResultsManagerImpl& w) { showTab(w, "errors"); },
         [](ResultsManagerImpl& w) { showTab(w, "summary"); }},
        {data, "the window closed", [](ResultsManagerImpl& w) { w.close(); },
         [](ResultsManagerImpl& w) {
             // As the main window's Results Manager action does.
             w.setStale(true);
             w.show();
         }},
        {cjs, "another tab", [](ResultsManagerImpl& w) { showTab(w, "travelTime"); },
         [](ResultsManagerImpl& w) { showTab(w, "cjs"); }},
        {cjs, "the window closed", [](ResultsManagerImpl& w) { w.close(); },
         [](ResultsManagerImpl& w) {
             w.show();
             w.setStale(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page.tab) + ", " + c.what);
        const QString whole = wholeText(c.page);
        ResultsManagerImpl window(nullptr, nullptr, {});
        window.show();
        openWithin(window, c.page, [&] { c.during(window); });
        const ResultsPage& built = pageOf(window, c.page);
        EXPECT_TRUE(built.isStale());
        EXPECT_TRUE(built.text().isEmpty()) << built.text().toStdString();
        EXPECT_FALSE(window.statusBar()->currentMessage().startsWith("Loading capture"));
        // Nothing of the report is left for an export.
        EXPECT_TRUE(page<CjsPage>(window).csvText().isEmpty());
        EXPECT_TRUE(page<CjsPage>(window).covarianceText().isEmpty());
        c.again(window);
        EXPECT_FALSE(built.isStale());
        EXPECT_EQ(built.text(), whole);
    }
}

TEST_F(BuildStepsTest, ANewRequestDuringABuildEndsItAndBuildsTheNewOneOnce) {
    const struct {
        Page page;
        std::function<void(ResultsManagerImpl&)> during;
        const char* title; // of the report then shown
        const char* holds; // a line of it that tells it apart
    } cases[] = {
        {summary, [](ResultsManagerImpl& w) { w.setGroup("two_populations"); },
         "Summary Report for \"two_populations\"",
         "Capture History file for combined group \"two_populations\":"},
        {cjs, [](ResultsManagerImpl& w) { w.setGroup("second"); },
         "Cormack/Jolly-Seber Estimates for \"second\"", "Final Product"},
        {cjs, [](ResultsManagerImpl& w) { child<QCheckBox>(&w, "oneTableCjsCB")->click(); },
         cjs.title, "Parameter Estimates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ResultsManagerImpl window(nullptr, nullptr, {});
        window.show();
        openWithin(window, c.page, [&] { c.during(window); });
        const QString text = pageOf(window, c.page).text();
        EXPECT_FALSE(pageOf(window, c.page).isStale());
        EXPECT_TRUE(text.startsWith(c.title)) << text.left(300).toStdString();
        EXPECT_TRUE(text.contains(c.holds));
        // The build given up left nothing behind.
        EXPECT_EQ(text.count(" Report for \"") + text.count(" Estimates for \""), 1);
    }
}

TEST_F(BuildStepsTest, AnExportOrASaveDuringABuildHoldsItToItsEndAndSavesWholeTexts) {
    ResultsManagerImpl reference(nullptr, nullptr, {});
    open(reference, cjs);
    const struct {
        const char* action;
        QString saved; // the text the file must hold
    } cases[] = {
        {"actionCJS_Data", page<CjsPage>(reference).csvText()},
        {"actionCovariance_matrix", page<CjsPage>(reference).covarianceText()},
        {"actionSave", page<CjsPage>(reference).text()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        ResultsManagerImpl window(nullptr, nullptr, {});
        window.show();
        const QString path = workPath(QString(c.action) + ".txt");
        openWithin(window, cjs, [&] {
            prompts.answerFile(path);
            child<QAction>(&window, c.action)->trigger();
            // The page leaving the screen does not end the build the export waits for.
            showTab(window, "errors");
        });
        EXPECT_FALSE(page<CjsPage>(window).isStale());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        EXPECT_EQ(QString::fromLatin1(file.readAll()), c.saved);
    }
}
