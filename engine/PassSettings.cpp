/*
 * Builds the pass settings and the job's passes from the run settings store, and checks a job's
 * input files before it runs. readRunJob reads the settings shared by every pass once through
 * readPassSettings, then copies them into each pass and sets only its runs and name. The input
 * checks go through the runs in order and stop at the first file that cannot be read.
 */
#include "engine/PassSettings.h"

#include "config/DateTime.h"
#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/TextHelpers.h"
#include "config/ZandorSettings.h"

#include <filesystem>
#include <system_error>

namespace {
// Every output goes into the output folder; only its ending and switch differ.
OutputTarget target(const ZandorSettings& s, const std::string& ending, bool enabled) {
    return OutputTarget{s.getString(ZandorSettings::OutputDir), ending, enabled};
}

OutputTarget suffixed(const ZandorSettings& s, int suffixKey, bool enabled) {
    return target(s, "." + s.getString(suffixKey), enabled);
}
} // namespace

std::string PassSettings::folderComment() const {
    return ZandorSettings::folderComment(dataDir, outputDir);
}

// A file whose size cannot be read adds nothing, so the total covers only the files that exist.
std::int64_t RunJob::totalInputSize() const {
    std::int64_t total = 0;
    for (const RunRecord& run : runs) {
        std::error_code ec;
        const auto size =
            std::filesystem::file_size(nativeFileName(dataDir + "/" + run.obsFile), ec);
        if (!ec)
            total += static_cast<std::int64_t>(size);
    }
    return total;
}

// Within a run the files are checked in the order tagging, interrogation, recapture, mortality.
std::string RunJob::inputProblem() const {
    for (const RunRecord& run : runs) {
        const struct {
            const char* kind;
            const std::string& name;
            bool optional; // may name no file
        } files[] = {{taggingKind, run.tagFile, false},
                     {interrogationKind, run.obsFile, false},
                     {recaptureKind, run.recapFile, true},
                     {mortalityKind, run.mortFile, true}};
        for (const auto& file : files) {
            // An optional file that names none, such as "none", is not looked for; a required one
            // is always checked.
            if (file.optional && !namesInputFile(file.name))
                continue;
            std::string text = unreadableInputText(run.name, file.kind, dataDir + "/" + file.name);
            if (!text.empty())
                return text;
        }
    }
    return std::string();
}

bool namesInputFile(const std::string& name) {
    return !name.empty() && name != "none";
}

// For example, a run "R1" whose tagging file "data/t.txt" has a problem gives "The tagging file
// "data/t.txt" of run "R1" " followed by the problem and ".".
std::string unreadableInputText(const std::string& runName, const char* kind,
                                const std::string& path) {
    const std::string problem = inputFileProblem(nativeFileName(path));
    if (problem.empty())
        return problem;
    std::string text = "The ";
    text += kind;
    return text + " file \"" + path + "\" of run \"" + runName + "\" " + problem + ".";
}

PassSettings readPassSettings(const ZandorSettings& s, const std::string& passName,
                              const std::vector<RunRecord>& runs, const std::string& version) {
    using Z = ZandorSettings;
    PassSettings p;
    p.name = passName;
    p.runs = runs;
    p.version = version;
    p.groupRuns = s.getBool(Z::GroupRuns);
    p.dataDir = s.getString(Z::DataDir);
    p.outputDir = s.getString(Z::OutputDir);

    p.captureHistories = suffixed(s, Z::DravoSuffix, s.getBool(Z::DravoFileSwitch));
    // The row file has a fixed ending and is never switched off.
    p.rowFile = target(s, "_tmp.txt", true);
    p.runInfo = suffixed(s, Z::ConfigSuffix, true);
    p.errorsFileSwitch = s.getBool(Z::ErrorsFileSwitch);
    // Written only when both the errors switch and the errors check are on.
    p.errors = suffixed(s, Z::ErrorSuffix, p.errorsFileSwitch && s.getBool(Z::ErrorsCheck));
    p.detectionDates = suffixed(s, Z::DdSuffix, s.getBool(Z::DdFileSwitch));
    p.travelTimes = suffixed(s, Z::TtSuffix, s.getBool(Z::TtFileSwitch));
    p.sequences = suffixed(s, Z::SeqSuffix, s.getBool(Z::SequenceFileSwitch));

    p.juvenileSites = s.histSites();
    p.adultSites = s.adultSites();
    p.numMainSites = s.getInt(Z::NumMainSites);
    p.siteRel = s.getBool(Z::SiteRel);
    p.outputFormat = s.getString(Z::OutputFormat);
    p.tallen = p.outputFormat == "TALLEN";
    p.withCovariates = s.getBool(Z::LengthCovSwitch) && !p.tallen;
    p.unknownSwitch = s.getBool(Z::UnknownSwitch);

    p.species = s.getString(Z::Species);
    p.run = s.getString(Z::Run);
    p.rearType = s.getString(Z::RearType);
    p.recapToIgnore = s.getList(Z::RecapToIgnore);
    p.ignoreReRecap = s.getBool(Z::IgnoreReRecap);
    p.tagCheck = s.getBool(Z::TagCheck);
    p.altRelDate = s.getBool(Z::AltRelDate);
    p.relDate = s.getDouble(Z::RelDate);

    p.adultMode = s.getBool(Z::AdultModeSwitch);
    p.removeResidualizers = s.getBool(Z::RemoveResidualizers);
    p.cutoffs.useSteelheadYear = s.getBool(Z::UseSteelheadYear);
    // The steelhead year turns the cut-off on by itself. Its date comes from the migration year:
    // "2019" gives "2020-07-01".
    p.cutoffCheck = p.cutoffs.useSteelheadYear || s.getBool(Z::ResCutoffSwitch);
    if (p.cutoffCheck) {
        // With the steelhead year the cut-off is 1 July after the migration year.
        const std::string text =
            p.cutoffs.useSteelheadYear
                ? toString(toInt(s.cutoffText(Z::MigrationYear)) + 1) + "-07-01"
                : s.cutoffText(Z::ResCutoffDate);
        p.residualCutoff = DateTime(text).value();
    }
    // Both are read only in adult mode, and at most one of them is set.
    if (p.adultMode) {
        const std::string juvenileDate = s.cutoffText(Z::JuvenileCutoffDate);
        const std::string year = s.cutoffText(Z::MigrationYear);
        // A set juvenile cut-off wins over the migration year, which counts only when it has four
        // characters.
        if (s.getBool(Z::JuvenileCutoffSwitch) && !juvenileDate.empty())
            p.cutoffs.juvenileCutoff = DateTime(juvenileDate).value();
        else if (s.getBool(Z::MigrationYearSwitch) && year.size() == 4)
            p.cutoffs.migrationYear = toInt(year);
    }
    p.removalTrumps = s.getBool(Z::RemovalTrumpsSwitch);
    p.singleCoil = s.getBool(Z::SingleCoilSwitch);
    p.anyRoute = s.getBool(Z::AnyRouteSwitch);
    p.nullCovariate = s.getBool(Z::NullCovariateSwitch);
    p.zeroCovariate = s.getBool(Z::ZeroCovariateSwitch);
    p.releaseDataCheck = s.getBool(Z::ReleaseDataCheck);
    p.removeJacks = s.getBool(Z::RemoveJacks);
    p.sampTrans = s.getBool(Z::SampTransSwitch);
    p.transSites = s.getList(Z::TransSite);
    return p;
}

RunJob readRunJob(const ZandorSettings& s, const std::string& version) {
    using Z = ZandorSettings;
    RunJob job;
    job.warnings = s.getBool(Z::Warnings);
    job.dataDir = s.getString(Z::DataDir);
    job.outputDir = s.getString(Z::OutputDir);
    s.allRuns(job.runs);
    // Runs are never combined in the "TALLEN" layout, whatever groupRuns says.
    const bool combined = s.getBool(Z::GroupRuns) && s.getString(Z::OutputFormat) != "TALLEN";
    const int runCount = static_cast<int>(job.runs.size());
    // With groupRuns on and one run, there is one pass, but it is not marked combined and takes
    // the other branch below.
    job.combined = combined && runCount > 1;
    const int passCount = combined ? 1 : runCount;
    const std::string prefix = s.getString(Z::OutPrefix);
    // The settings that do not depend on the pass are read once.
    const PassSettings common = readPassSettings(s, std::string(), {}, version);
    for (int i = 0; i < passCount; ++i) {
        PassSettings& pass = job.passes.emplace_back(common);
        if (job.combined) {
            pass.runs = job.runs;
            pass.name = prefix.empty() ? "composite" : prefix;
        } else {
            const std::size_t at = static_cast<std::size_t>(i);
            // With runs to be combined but none in the store, the single pass gets a default run,
            // so front() always has a record.
            pass.runs.push_back(at < job.runs.size() ? job.runs[at] : RunRecord());
            // When runs were to be combined but there is only one, the prefix, if set, still names
            // the pass; otherwise a pass takes its run's name.
            pass.name = combined && !prefix.empty() ? prefix : pass.runs.front().name;
        }
    }
    return job;
}
