/*
 * Implements the engine tests' shared helpers. Two recorders keep what the engine reports for
 * later queries: sink messages with their level, and worker events in the order they are
 * delivered. Two scope guards save state in their constructors and put it back in their
 * destructors: the process-wide settings entries, and the file-size limit together with the
 * SIGXFSZ handler. Free functions build settings and pass values, load site fixtures, and prepare
 * or list scratch folders. The receiver only sees a posted event once deliver() or an event loop
 * dispatches it.
 */
#include "EngineTestSupport.h"

#include "common/TestSupport.h"

#include "config/ProgramVersion.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace zandor_test {
void RecordingSink::message(const std::string& text, int level) {
    // Messages are kept in arrival order with duplicates, so a test can check order or count
    // repeats.
    messages.emplace_back(text, level);
}

bool RecordingSink::has(const std::string& text, int level) const {
    // Text and level must both match; the same text at another level does not count.
    return std::any_of(messages.begin(), messages.end(),
                       [&](const auto& m) { return m.first == text && m.second == level; });
}

bool RecordingSink::hasContaining(const std::string& part, int level) const {
    return std::any_of(messages.begin(), messages.end(), [&](const auto& m) {
        // A substring match, so an empty part matches any message at that level.
        return m.first.find(part) != std::string::npos && m.second == level;
    });
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
    rlimit limit{};
    // Both limits are read so the destructor can restore the hard limit as well; only the soft
    // limit is lowered here.
    getrlimit(RLIMIT_FSIZE, &limit);
    savedCurrent = limit.rlim_cur;
    savedMaximum = limit.rlim_max;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of the signal's
    // default action, which ends the process. The old handler is kept for the destructor.
    savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit is passed back unchanged, so bytes must not exceed it or setrlimit refuses
    // the new soft limit.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    limit.rlim_cur = static_cast<rlim_t>(savedCurrent);
    limit.rlim_max = static_cast<rlim_t>(savedMaximum);
    // The limit is lifted before the old handler returns, so no write made at the lowered size can
    // meet the default action of SIGXFSZ.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedHandler);
}

bool RecordingReceiver::event(QEvent* e) {
    // Any other event still goes to QObject::event, so Qt's own handling of it is kept.
    if (!ComputationEvent::isComputationEvent(e))
        return QObject::event(e);
    auto* c = static_cast<ComputationEvent*>(e);
    // The fields are copied out, because Qt deletes a posted event once it has been delivered.
    events.push_back({c->type(), c->text, c->source, c->progressMaximum, c->progressValue});
    // Returning true marks the event as handled.
    return true;
}

void RecordingReceiver::deliver() {
    // Event type 0 asks for every kind of event posted to this object. The events are dispatched
    // before the call returns, so they are in events afterwards.
    QCoreApplication::sendPostedEvents(this, 0);
}

std::vector<int> RecordingReceiver::types() const {
    std::vector<int> t;
    for (const RecordedEvent& r : events)
        t.push_back(r.type);
    return t;
}

std::vector<std::string> RecordingReceiver::outline() const {
    std::vector<std::string> lines;
    for (const RecordedEvent& r : events) {
        // Types not named below, such as progress and labels, reach default and add no line. For
        // example, a Message with text "a\nb" gives "Message:a" and then "Message:b".
        switch (r.type) {
        case ComputationEvent::Finished:
            lines.push_back("Finished");
            break;
        case ComputationEvent::Canceled:
            lines.push_back("Canceled");
            break;
        case ComputationEvent::Error:
            // toLatin1 turns characters outside Latin-1 into '?', so expected strings must be
            // plain Latin-1.
            lines.push_back("Error:" + r.text.toLatin1().toStdString());
            break;
        case ComputationEvent::Message:
            // Lines reported in quick succession come in one event, one a line.
            for (const QString& line : r.text.split(QLatin1Char('\n')))
                lines.push_back("Message:" + line.toLatin1().toStdString());
            break;
        default:
            break;
        }
    }
    return lines;
}

bool RecordingReceiver::hasMessage(const std::string& text) const {
    const std::vector<std::string> lines = outline();
    // Matches one whole line of a Message event, not a substring. The outline is rebuilt on every
    // call.
    return std::find(lines.begin(), lines.end(), "Message:" + text) != lines.end();
}

int RecordingReceiver::count(int type) const {
    // Counts only events whose type equals the given one exactly.
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [type](const RecordedEvent& r) { return r.type == type; }));
}

// The whole entries vector is copied, so the destructor undoes changed values as well as added or
// removed entries.
SettingsGuard::SettingsGuard() : saved(ZandorSettings::instance().entries) {}

SettingsGuard::~SettingsGuard() {
    ZandorSettings::instance().entries = saved;
}

void setSettingsList(int key, const std::vector<std::string>& values) {
    setSettingsList(ZandorSettings::instance(), key, values);
}

void setSettingsList(ZandorSettings& s, int key, const std::vector<std::string>& values) {
    // Removing first means no old entry survives. An empty values list leaves the key with no
    // entries at all.
    s.remove(key);
    for (const std::string& v : values)
        s.add(key, v);
}

ZandorSettings defaultSettings() {
    ZandorSettings s;
    s.registerKeys();
    s.setFixedDefaults();
    s.setDefaults(true);
    return s;
}

PassSettings defaultPass(const std::string& outDir, const std::string& dataDir) {
    ZandorSettings s = defaultSettings();
    s.set(ZandorSettings::OutputDir, outDir);
    s.set(ZandorSettings::DataDir, dataDir);
    return readPassSettings(s, std::string(), {}, programVersion);
}

bool loadSitesFixture(const std::string& relative) {
    return SitesConfig::instance().load(QFile::decodeName(dataPath(relative).c_str()));
}

const Site* siteOrReleaseSite(const std::string& code) {
    const Site* s = SitesConfig::instance().findSite(code);
    // The interrogation site is looked up first, so a code that names both kinds gives the
    // interrogation site.
    if (!s)
        s = SitesConfig::instance().findReleaseSite(code);
    // EXPECT_NE records a failure but lets the test go on, so callers can receive nullptr. The
    // code is streamed into the failure message.
    EXPECT_NE(s, nullptr) << code;
    return s;
}

void makeRunFolders(const std::string& name, std::string& outDir, std::string& dataDir) {
    namespace fs = std::filesystem;
    const std::string base = scratchPath(name);
    outDir = base + "/out";
    dataDir = base + "/data";
    fs::create_directories(outDir);
    fs::create_directories(dataDir);
    // copy_file with default options throws when the target exists, so a data folder already
    // holding these files stops the test with an exception.
    for (const char* file : {"run1.tag", "run1.obs", "run1.rcp", "run1.mrt"})
        fs::copy_file(dataPath(std::string("run/") + file), dataDir + "/" + file);
}

void setRunFixtureSettings(ZandorSettings& s, const std::string& outDir,
                           const std::string& dataDir) {
    // Defaults go first so that the folders and lists set after them are not overwritten.
    s.setDefaults(true);
    s.set(ZandorSettings::DataDir, dataDir);
    s.set(ZandorSettings::OutputDir, outDir);
    setSettingsList(s, ZandorSettings::HistField, {"aa", "bb", "cc", "dd"});
    setSettingsList(s, ZandorSettings::TransSite, {"bb"});
}
std::map<std::string, std::string> folderListing(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // symlink_status does not follow links, so a link is listed as a link even when it points
        // to a file or folder, or to nothing.
        const fs::file_status status = entry.symlink_status();
        // operator[] creates the entry before its kind is known; each branch below then assigns
        // it.
        std::string& what = listing[entry.path().filename().string()];
        if (fs::is_symlink(status))
            what = "link:" + fs::read_symlink(entry.path()).string();
        else if (fs::is_regular_file(status))
            what = "file:" + fileBytes(entry.path().string());
        else if (fs::is_directory(status))
            what = "folder";
        else if (fs::is_fifo(status))
            what = "fifo";
        else
            what = "other";
    }
    return listing;
}

bool makeUnreadableFile(const std::string& path) {
    namespace fs = std::filesystem;
    // Permission bits do not stop root from reading, so the mode-0 file is used only for other
    // users.
    if (::geteuid() != 0) {
        std::ofstream(path) << "rows\n";
        // perms::none clears every read, write and execute bit, including the owner's.
        fs::permissions(path, fs::perms::none);
        return true;
    }
    // The kernel refuses to open this one for reading, to root as well.
    const char* const writeOnly = "/sys/bus/pci/drivers_probe";
    // False when the write-only file is absent, or when it can be opened for reading after all, so
    // the caller can skip its test.
    if (::access(writeOnly, F_OK) != 0 || std::ifstream(writeOnly).is_open())
        return false;
    // create_symlink throws if path already exists. Opening the link for reading reaches the
    // kernel file and fails there.
    fs::create_symlink(writeOnly, path);
    return true;
}
} // namespace zandor_test
