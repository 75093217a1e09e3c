#pragma once
// The program's run configuration: the key table (ids 0 to 81),
// the fixed entries, the user defaults, one process-wide instance, and the run queries
// that the engine and the windows ask of the run settings.
#include "config/RunRecord.h"
#include "config/Settings.h"

#include <string>
#include <vector>

class ZandorSettings : public Settings {
public:
    // Key ids: each enumerator is the key name with an upper-case first letter.
    // Ids 5, 7 and 48 have no name; 78 is named only by setDefaults (older key name).
    enum Key {
        AdultField = 0,
        AdultModeSwitch = 1,
        AltRelDate = 2,
        AltSitesConfig = 3,
        AnyRouteSwitch = 4,
        CensorJuvUpstreamSwitch = 6,
        CombineJacks = 8,
        ConfigSuffix = 9,
        DataDir = 10,
        DdFileSwitch = 11,
        DdSuffix = 12,
        Dsplit = 13,
        ErrorsCheck = 14,
        ErrorsFileSwitch = 15,
        ErrorSuffix = 16,
        FilterByFileType = 17,
        GroupPrefix = 18,
        GroupRuns = 19,
        HistField = 20,
        LengthCovSwitch = 21,
        IgnoreReRecap = 22,
        JulianDates = 23,
        JuvenileCutoffDate = 24,
        JuvenileCutoffSwitch = 25,
        LastField = 26,
        LastOutcomeSwitch = 27,
        LastRouteSwitch = 28,
        MigrationYear = 29,
        MigrationYearSwitch = 30,
        MrtSuffix = 31,
        MortCheck = 32,
        NewRcFile = 33,
        NullCovariateSwitch = 34,
        NumMainSites = 35,
        ObsSuffix = 36,
        OutPrefix = 37,
        OutputDir = 38,
        OutputFormat = 39,
        PitCodeRelKey = 40,
        RcFileName = 41,
        RearType = 42,
        RecapSuffix = 43,
        RecapToIgnore = 44,
        RelDate = 45,
        ReleaseDataCheck = 46,
        RelFile = 47,
        RemoveJacks = 49,
        RemoveResidualizers = 50,
        RemovalTrumpsSwitch = 51,
        ResCutoffDate = 52,
        ResCutoffSwitch = 53,
        Run = 54,
        RunsTable = 55,
        SampTransSwitch = 56,
        SeqSuffix = 57,
        SequenceFileSwitch = 58,
        ShowConfig = 59,
        ShowLambda = 60,
        SingleCoilSwitch = 61,
        SiteRel = 62,
        Species = 63,
        Split = 64,
        DravoFileSwitch = 65,
        SplitLevel = 66,
        DravoSuffix = 67,
        TagCheck = 68,
        TagGroupRelKey = 69,
        TagSuffix = 70,
        TransSite = 71,
        TruncUpJuvSwitch = 72,
        TtFileSwitch = 73,
        TtSuffix = 74,
        UnknownSwitch = 75,
        Usage = 76,
        UseSteelheadYear = 77,
        UseSteelheadYer = 78,
        Version = 79,
        Warnings = 80,
        ZeroCovariateSwitch = 81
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

    // ---- Keys and defaults ----
    void registerKeys();     // every id of the table but 5, 7, 48 and 78
    void setFixedDefaults(); // the fixed entries (suffixes, flags, recapToIgnore)
    // Gives every user key without an entry its default; clears the unfixed entries first
    // when asked. Migrates the older key useSteelheadYer.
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
    // True when a run may start; else false with the reason in lastError.
    bool validate();

private:
    // The cut-off dates and the migration year of an adult-mode run; false with the reason
    // in lastError when one the run uses is no date (or no four-digit year).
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
    // runFile over lists read before.
    std::string runFileOf(const RunLists& lists, int i, int kind) const;
};
