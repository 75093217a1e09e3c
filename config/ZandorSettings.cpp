#include "config/ZandorSettings.h"

#include "config/DateTime.h"
#include "config/FileNameEncoding.h"
#include "config/RunSetting.h"
#include "config/SitesConfig.h"
#include "config/TextHelpers.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

namespace {
// The three comment lines of a labelled value that head the output files.
std::string commentLines(const std::string& label, const std::string& value) {
    return "# " + label + ":\n" + "#     " + value + "\n" + "#\n";
}

bool pathExists(const std::string& path) {
    return !path.empty() && QFileInfo::exists(fileNameOf(path));
}

// A name that becomes an output file name (a run's or a pass's): not empty, not "." or
// "..", no folder separator and no control character (C0 or DEL). Bytes 0x80 to 0x9F are
// allowed: like every Latin-1 character they map to a file name (FileNameEncoding.h).
bool isValidOutputName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7f)
            return false;
    }
    return true;
}
} // namespace

ZandorSettings::~ZandorSettings() = default;

ZandorSettings& ZandorSettings::instance() {
    static ZandorSettings settings = [] {
        ZandorSettings made;
        made.registerKeys();
        made.setFixedDefaults();
        made.setDefaults(true);
        return made;
    }();
    return settings;
}

void ZandorSettings::clearUnfixed() {
    Settings::clearUnfixed();
}

// ---- Keys and defaults ----

void ZandorSettings::registerKeys() {
    for (const RunSetting& row : runSettingTable())
        if (row.start != RunSetting::Older)
            registerKey(row.key, row.name);
}

void ZandorSettings::setFixedDefaults() {
    for (const RunSetting& row : runSettingTable())
        if (row.start == RunSetting::Fixed)
            for (const std::string& value : row.values)
                add(row.key, value, true);
}

void ZandorSettings::setDefaults(bool clearFirst) {
    if (clearFirst)
        clearUnfixed();
    keepExisting = true;
    for (const RunSetting& row : runSettingTable()) {
        if (row.start != RunSetting::Default)
            continue;
        if (row.values.size() == 1) {
            set(row.key, row.values.front());
        } else if (!isDefined(row.key)) {
            // A list default comes whole, and only to a key without any entry: an existing
            // list, even an empty one, is the user's.
            keepExisting = false;
            for (const std::string& value : row.values)
                add(row.key, value);
            keepExisting = true;
        }
    }
    keepExisting = false;

    // Older key names: migrated, then removed so that they never reach a saved file.
    for (const RunSetting& row : runSettingTable()) {
        if (row.start != RunSetting::Older)
            continue;
        registerKey(row.key, row.name);
        if (getBool(row.key))
            set(row.values.front(), "1");
        remove(row.key);
    }
}

// ---- Runs and run-setting queries ----

std::string ZandorSettings::fileSuffix(int kind) const {
    switch (kind) {
    case TagKind:
        return getString(TagSuffix);
    case ObsKind:
        return getString(ObsSuffix);
    case RecapKind:
        return getString(RecapSuffix);
    case MortKind:
        return getString(MrtSuffix);
    default:
        return std::string();
    }
}

int ZandorSettings::runCount() const {
    return runLists().count();
}

std::string ZandorSettings::runName(int i) const {
    if (i < 0)
        return std::string();
    const auto table = getList(RunsTable);
    const std::size_t at = static_cast<std::size_t>(i) * 5;
    return at < table.size() ? table[at] : std::string();
}

std::string ZandorSettings::runFile(int i, int kind) const {
    return runFileOf(runLists(), i, kind);
}

ZandorSettings::RunLists ZandorSettings::runLists() const {
    RunLists lists;
    lists.prefixes = getList(GroupPrefix);
    if (lists.prefixes.empty())
        lists.table = getList(RunsTable);
    return lists;
}

int ZandorSettings::RunLists::count() const {
    return static_cast<int>(prefixes.empty() ? table.size() / 5 : prefixes.size());
}

std::string ZandorSettings::runFileOf(const RunLists& lists, int i, int kind) const {
    if (i < 0)
        return std::string();
    const std::size_t at = static_cast<std::size_t>(i);
    if (!lists.prefixes.empty()) {
        // Value i of groupPrefix, which past the list's end may still be an entry.
        const std::string prefix =
            at < lists.prefixes.size() ? lists.prefixes[at] : getString(GroupPrefix, i);
        if (prefix.empty())
            return std::string();
        if (kind == RunNameKind)
            return prefix;
        return prefix + "." + fileSuffix(kind);
    }
    if (kind < 0)
        return std::string();
    const std::size_t cell = at * 5 + static_cast<std::size_t>(kind);
    return cell < lists.table.size() ? lists.table[cell] : std::string();
}

RunRecord ZandorSettings::runRecordOf(const RunLists& lists, int i) const {
    RunRecord record;
    record.name = runFileOf(lists, i, RunNameKind);
    record.tagFile = runFileOf(lists, i, TagKind);
    record.obsFile = runFileOf(lists, i, ObsKind);
    record.recapFile = runFileOf(lists, i, RecapKind);
    record.mortFile = runFileOf(lists, i, MortKind);
    return record;
}

void ZandorSettings::runRecord(std::vector<RunRecord>& list, int i) const {
    list.push_back(runRecordOf(runLists(), i));
}

void ZandorSettings::allRuns(std::vector<RunRecord>& list) const {
    const RunLists lists = runLists();
    const int count = lists.count();
    list.reserve(list.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        list.push_back(runRecordOf(lists, i));
}

std::vector<std::string> ZandorSettings::runFiles(int kind, int i) const {
    if (i != -1)
        return {runFile(i, kind)};
    const RunLists lists = runLists();
    const int count = lists.count();
    std::vector<std::string> files;
    for (int j = 0; j < count; ++j)
        files.push_back(runFileOf(lists, j, kind));
    return files;
}

std::vector<std::string> ZandorSettings::obsFiles(int i) const {
    return runFiles(ObsKind, i);
}

std::vector<std::string> ZandorSettings::siteCodes(int key) const {
    std::vector<std::string> codes;
    const SitesConfig& sites = SitesConfig::instance();
    for (const auto& value : getList(key))
        if (const Site* site = sites.findSite(value, false))
            codes.push_back(site->code);
    return codes;
}

std::vector<std::string> ZandorSettings::histSites() const {
    return siteCodes(HistField);
}

std::vector<std::string> ZandorSettings::adultSites() const {
    return siteCodes(AdultField);
}

bool ZandorSettings::isRecapToIgnore(const std::string& code) const {
    return hasValue(RecapToIgnore, code);
}

std::string ZandorSettings::dataPath(const std::string& name) const {
    return getString(DataDir) + "/" + name;
}

std::string ZandorSettings::outputPath(const std::string& name) const {
    return getString(OutputDir) + "/" + name;
}

std::string ZandorSettings::commentBlock(int key, const std::string& label) const {
    return commentLines(label, getString(key));
}

std::string ZandorSettings::folderComment() const {
    return folderComment(getString(DataDir), getString(OutputDir));
}

std::string ZandorSettings::folderComment(const std::string& dataDir,
                                          const std::string& outputDir) {
    return commentLines("Data Folder", dataDir) + commentLines("Output Folder", outputDir);
}

std::string ZandorSettings::cutoffText(int key) const {
    return trim(getString(key));
}

bool ZandorSettings::checkCutoffs() {
    // As the run reads them: only in adult mode; the juvenile cut-off before the migration
    // year, and the steelhead year's cut-off from the migration year instead of its own.
    if (!getBool(AdultModeSwitch))
        return true;
    const bool steelhead = getBool(UseSteelheadYear);
    const char* const forms =
        " is not a calendar date (yyyymmdd, yyyy-mm-dd, dd-Mon-yyyy, yyyy.mm.dd or mm/dd/yyyy).";
    // No juvenile cut-off date and no migration year leave the stages to the detectors; the
    // run then says how many detections kept an unknown stage.
    const std::string juvenileDate = cutoffText(JuvenileCutoffDate);
    const bool juvenile = getBool(JuvenileCutoffSwitch) && !juvenileDate.empty();
    if (juvenile && !DateTime::isCalendarDateText(juvenileDate)) {
        lastError = "Juvenile cutoff date \"" + juvenileDate + "\"" + forms;
        return false;
    }
    // An empty residualization date would be read as a day far in the past.
    const std::string residualDate = cutoffText(ResCutoffDate);
    if (getBool(ResCutoffSwitch) && !steelhead && !DateTime::isCalendarDateText(residualDate)) {
        lastError = "Residualization cutoff date \"" + residualDate + "\"" + forms;
        return false;
    }
    // The steelhead year's cut-off needs a year; the stages take one only when it is typed.
    const std::string year = cutoffText(MigrationYear);
    const bool fourDigits =
        year.size() == 4 && year[0] >= '1' && year[0] <= '9' &&
        std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool stages = getBool(MigrationYearSwitch) && !juvenile && !year.empty();
    if ((steelhead || stages) && !fourDigits) {
        lastError = "Migration year \"" + year + "\" is not a four-digit year (yyyy).";
        return false;
    }
    return true;
}

bool ZandorSettings::validate() {
    // 1. Main fields: the list, at least one value that names a site of the sites
    // configuration, and a history column beyond the release site that siteRel takes from
    // the front; the adult sites are columns of the history as well.
    const std::size_t found = histSites().size();
    const std::size_t columns = found + adultSites().size();
    if (getList(HistField).empty() || found == 0 || (getBool(SiteRel) && columns < 2)) {
        lastError = "No main fields defined.";
        return false;
    }

    // 2. An empty value inside the runs table would end the list and drop every later run.
    for (const auto& entry : entries) {
        if (entry.name == keyName(RunsTable) && entry.value.empty()) {
            lastError = "Runs table has an empty entry";
            return false;
        }
    }

    // 3. Run names and a pass-naming outPrefix become output file names.
    std::set<std::string> seen;
    for (const std::string& name : runFiles(RunNameKind)) {
        if (!isValidOutputName(name) || !seen.insert(name).second) {
            lastError = "Invalid run name: " + name;
            return false;
        }
    }
    const std::string prefix = getString(OutPrefix);
    const bool combined = getBool(GroupRuns) && getString(OutputFormat) != "TALLEN";
    if (combined && !prefix.empty() && !isValidOutputName(prefix)) {
        lastError = "Invalid run name: " + prefix;
        return false;
    }

    // 4. A cut-off the run uses must be a day of the calendar: any other text would be read
    // as some day far off, and every fish screened against it without a word.
    if (!checkCutoffs())
        return false;

    // 5. Without a prefix the worker names the combined pass; the folders are still checked.
    if (getBool(GroupRuns) && prefix.empty())
        lastError = "No output file prefix defined!";

    // Named as the settings hold them: a folder saved as UTF-8 by another editor reads as
    // Latin-1 here, and the name shows why it is not found.
    if (!pathExists(getString(DataDir))) {
        lastError = "Input directory \"" + getString(DataDir) + "\" does not exist!";
        return false;
    }
    if (!pathExists(getString(OutputDir))) {
        lastError = "Output directory \"" + getString(OutputDir) + "\" does not exist!";
        return false;
    }
    return true;
}
