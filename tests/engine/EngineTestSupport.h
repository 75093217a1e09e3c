#pragma once
// Helpers shared by the engine test program: recording stand-ins for the message sink and
// the main window, run settings and pass values for a test, and fixture loading.
#include "config/ParamDef.h"
#include "config/ZandorSettings.h"
#include "engine/PassSettings.h"
#include "engine/ZDOutputMaker.h"

#include <QObject>
#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QEvent;
class Site;

namespace zandor_test {
// Keeps every message with its level.
class RecordingSink : public ZDOutputMaker {
public:
    void message(const std::string& text, int level) override;
    bool has(const std::string& text, int level) const;
    bool hasContaining(const std::string& part, int level) const;

    std::vector<std::pair<std::string, int>> messages;
};

struct RecordedEvent {
    int type;
    QString text;
    QString source;
    int maximum;
    int value;
};

// Stands in for the main window: keeps every worker event in the order of delivery.
class RecordingReceiver : public QObject {
public:
    bool event(QEvent* e) override;
    // Delivers the events posted to it so far.
    void deliver();

    std::vector<int> types() const;
    // Every event but progress and labels, as "kind:text"; a Message event as one entry per
    // line of its text.
    std::vector<std::string> outline() const;
    bool hasMessage(const std::string& text) const;
    int count(int type) const;

    std::vector<RecordedEvent> events;
};

// Keeps the run settings as they are when it is made and puts them back when it goes, so
// that what a test sets does not reach the next one.
class SettingsGuard {
public:
    SettingsGuard();
    ~SettingsGuard();
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    std::vector<ParamDef> saved;
};

// Holds the process's file-size limit at `bytes` while it lives: a write past it fails as on a
// full disk (the signal it would raise is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long savedCurrent;
    unsigned long long savedMaximum;
    void (*savedHandler)(int);
};

// Replaces every entry of a list setting of the store (the process-wide one by default).
void setSettingsList(int key, const std::vector<std::string>& values);
void setSettingsList(ZandorSettings& settings, int key, const std::vector<std::string>& values);

// A store of its own, built as the process-wide one is: key names, fixed entries, defaults.
ZandorSettings defaultSettings();

// The pass the default run settings give, with the output folder and the data folder (its
// name and runs empty), written with the program's version.
PassSettings defaultPass(const std::string& outDir, const std::string& dataDir = "data");

// Loads a sites file under tests/data as the process-wide sites.
bool loadSitesFixture(const std::string& relative);

// The interrogation site of a code, else the release site; a test failure when neither is.
const Site* siteOrReleaseSite(const std::string& code);

// Fresh folders <scratch>/<name>/out and <name>/data with the run fixture's input files copied
// into data, so that a test may add its own beside them.
void makeRunFolders(const std::string& name, std::string& outDir, std::string& dataDir);

// The run settings at their defaults over the two folders, with the run fixture's history
// and transport sites.
void setRunFixtureSettings(ZandorSettings& settings, const std::string& outDir,
                           const std::string& dataDir);

// Every entry of a folder by name: "file:" and the bytes of a regular file, "link:" and the
// target of a link, else "folder", "fifo" or "other"; two listings are equal only when
// nothing in the folder changed.
std::map<std::string, std::string> folderListing(const std::string& folder);

// Makes the path a regular file that cannot be opened for reading: one without read
// permission or, for root, who reads any file, a link to a write-only file of the kernel.
// False when neither can be had here.
bool makeUnreadableFile(const std::string& path);
} // namespace zandor_test
