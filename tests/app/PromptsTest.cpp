// The prompt seam as the windows use it: the shorthands reach the installed prompts with
// the title, text and buttons given, and the scripted prompts fail on a prompt nobody
// expected.
#include "common/AppTest.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest-spi.h>

// Exercises the prompt seam from the caller's side: each test queues an answer on the scripted
// prompts, makes the call through Prompts, then reads the recorded request with last(). The
// shorthands must pass title, text, icon, buttons and plain-text format through, and a menu answer
// returns and triggers the chosen action. A prompt with no queued answer, or an answer of the
// wrong kind, is reported as a nonfatal failure.
class PromptsTest : public AppTest {};

TEST_F(PromptsTest, ShorthandsCarryTitleTextAndButtons) {
    prompts.answerMessage(QMessageBox::No);
    EXPECT_EQ(Prompts::question(nullptr, "Zandor", "Cancel run?"), QMessageBox::No);
    const MessageRequest& seen = prompts.last().message;
    EXPECT_EQ(seen.title, "Zandor");
    EXPECT_EQ(seen.text, "Cancel run?");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.format, Qt::PlainText);

    prompts.answerFile("/tmp/x.zdc");
    EXPECT_EQ(Prompts::saveFileName(nullptr, "Save File", "/data", "Text (*.txt)"), "/tmp/x.zdc");
    EXPECT_EQ(prompts.last().file.kind, FileRequest::Save);
    EXPECT_EQ(prompts.last().file.filter, "Text (*.txt)");
    // An empty answer stands for a cancelled file dialog, and the caller is expected to get a null
    // string back, not merely an empty one.
    prompts.answerFile("");
    EXPECT_TRUE(Prompts::existingDirectory(nullptr, "", "/data").isNull());
}

TEST_F(PromptsTest, MenuChoiceTriggersTheAction) {
    QMenu menu;
    QAction* first = menu.addAction("Select file...");
    menu.addSeparator();
    menu.addAction("Clear");
    int triggered = 0;
    QObject::connect(first, &QAction::triggered, [&] { ++triggered; });
    prompts.answerMenu("Select file...");
    EXPECT_EQ(Prompts::current().execMenu(&menu, QPoint(1, 2)), first);
    EXPECT_EQ(triggered, 1);
    // The separator is left out of the recorded item texts, so three entries in the menu give two
    // names.
    EXPECT_EQ(prompts.last().menuItems, QStringList({"Select file...", "Clear"}));
}

TEST_F(PromptsTest, UnexpectedPromptFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(Prompts::critical(nullptr, "Zandor", "No runs defined!"),
                            "unexpected message box: No runs defined!");
    prompts.answerFile("a");
    EXPECT_NONFATAL_FAILURE(Prompts::information(nullptr, "Zandor", "x"),
                            "expected a file dialog, got a message box");
    prompts.clear();
}
