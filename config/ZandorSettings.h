#pragma once
// The program's run configuration: the keys (ids 0 to 81), the fixed entries and the user
// defaults of the table of run settings (RunSetting.h), one process-wide instance, and the
// run queries that the engine and the windows ask of the run settings. The instance is
// built in the GUI thread at start-up; the worker reads it once at the start of a run
// (engine/PassSettings) and writes only outPrefix.
#include "config/RunRecord.h"
#include "config/Settings.h"

#include <string>
#include <vector>

class ZandorSettings : public Settings {
public:
    // Key ids: each enumerator is the key name with an upper-case first letter; the rows of
    // config/RunSettings.def. Ids 5, 7 and 48 have no name; 78 is named only by setDefaults
    // (older key name).
    enum Key {
#define ZANDOR_RUN_SETTING(key, id, name, start, values) key = id,
#include "config/RunSettings.def"
#undef ZANDOR_RUN_SETTING
    };

    // File kinds of runFile / runFiles.
    enum FileKind { RunNameKind = 0, TagKind = 1, ObsKind = 2, RecapKind = 3, MortKind = 4 };

    // An empty store (no keys, no entries). The program uses instance().
    ZandorSettings() = default;
    ~ZandorSettings() override;

    // The one process-wide object: built on first use (registerKeys, setFixedDefaults,
    // setDefaults(true)), destroyed at exit.
    static ZandorSettings& instance();

    void clearUnfixed() override;

    // ---- Keys and defaults, from the table of run settings (RunSetting.h) ----
    void registerKeys();     // every key of the table but the older names
    void setFixedDefaults(); // the fixed entries, in table order
    // Gives every key with a default and without an entry its default, in table order;
    // clears the unfixed entries first when asked. Migrates the older key names.
    void setDefaults(bool clearFirst);

    // ---- Runs and run-setting queries ----
    std::string fileSuffix(int kind) const;
    int runCount() const;
    std::string runName(int i) const;
    std::string runFile(int i, int kind) const;
    void runRecord(std::vector<RunRecord>& list, int i) const; // appends run i
    void allRuns(std::vector<RunRecord>& list) const;          // appends every run
    // With i = -1 the files of every run; else the one file of run i.
    std::vector<std::string> runFiles(int kind, int i = -1) const;
    std::vector<std::string> obsFiles(int i = -1) const;
    // Codes of the project sites that the histField (adultField) values name.
    std::vector<std::string> histSites() const;
    std::vector<std::string> adultSites() const;
    bool isRecapToIgnore(const std::string& code) const;
    // The folder, "/" and the name, as setting text: a path for messages and comparisons,
    // which reaches the file system through nativeFileName or fileNameOf.
    std::string dataPath(const std::string& name) const;
    std::string outputPath(const std::string& name) const;
    std::string commentBlock(int key, const std::string& label) const;
    std::string folderComment() const;
    // The same lines for two folders, whatever the store holds.
    static std::string folderComment(const std::string& dataDir, const std::string& outputDir);
    // A cut-off date or the migration year as the run reads it: without the blanks that
    // pasting leaves around it.
    std::string cutoffText(int key) const;
    // True when a run may start; else false with the reason in lastError.
    bool validate();

private:
    // The cut-off dates and the migration year of an adult-mode run; false with the reason
    // in lastError when one the run uses is no date (or, typed or needed by the steelhead
    // year, no four-digit year).
    bool checkCutoffs();
    std::vector<std::string> siteCodes(int key) const;
    // The groupPrefix list and, when that is empty, the runs table, read once for a walk
    // over every run: reading them for each file made such walks grow with the square of
    // the run count.
    struct RunLists {
        std::vector<std::string> prefixes;
        std::vector<std::string> table;
        int count() const;
    };
    RunLists runLists() const;
    // runFile and runRecord over lists read before.
    std::string runFileOf(const RunLists& lists, int i, int kind) const;
    RunRecord runRecordOf(const RunLists& lists, int i) const;
};
