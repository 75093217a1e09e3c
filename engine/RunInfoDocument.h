#pragma once
// The run-info file of a pass ("<pass>.cfg"): how the pass was produced (version, folders,
// runs and their input files, history sites, layout, the outputs written). The worker
// writes it at the end of a pass; the results pages read a group's files only through it.
#include "config/RunRecord.h"

#include <QDomDocument>

#include <string>
#include <vector>

class PassStaging;
class ZDOutputMaker;
struct PassSettings;

// "&" first, then ">", "<", the double quote and the apostrophe become entities.
std::string escapeXml(const std::string& text);
// The inverse: "&amp;" first, then the other four entities.
std::string unescapeXml(const std::string& text);

// Path of the run-info file of a group as the current run settings name it: the output
// folder and "<prefix>.cfg". For the readers in the GUI thread; the worker takes the path
// from the pass.
std::string runInfoPath(const std::string& prefix);

// The file text for a pass, every value escaped; it ends with one NUL character. It takes
// everything from the pass, so that the file describes what the pass did.
std::string makeRunInfoXml(const PassSettings& pass);

class RunInfoDocument {
public:
    // The one document of the process, built on first use. GUI thread only.
    static RunInfoDocument& instance();

    // Writes the text unchanged as the run-info file at the path (setting text); touches no
    // document state, so the worker may call it. With a staging the file is written under a
    // temporary name and takes its name when the pass is committed. False when the file
    // cannot be created or not all of the text reached it; with a sink, an Error message
    // names the file.
    static bool writeFile(const std::string& path, const std::string& text,
                          ZDOutputMaker* sink = nullptr, PassStaging* staging = nullptr);
    // The lines of the file joined without line ends; "" when it cannot be opened.
    static std::string readFile(const std::string& prefix);

    // readFile, then parse; true when a run-info document was read.
    bool load(const std::string& prefix);
    // Replaces the document by the text up to its first NUL. A bare "&" in a name is kept
    // as text, and entities come through as their literal text. True when the text is a
    // document with the root "zandor_run_info".
    bool parse(const std::string& text);

    // Text of the first element with that tag name as the file holds it (values are
    // escaped there); "" when there is none. The named readers below give values unescaped.
    std::string elementText(const std::string& tag) const;
    bool isCombined() const;
    std::string dataDir() const;
    std::string outDir() const;
    int numMainSites() const;
    std::string outputFormat() const;
    bool siteRel() const;
    // One record per "run" element, with both folders of the document.
    std::vector<RunRecord> runs() const;
    // Texts of all elements of that tag name in document order, each text once.
    std::vector<std::string> distinctTexts(const std::string& tag) const;
    std::vector<std::string> runNames() const { return distinctTexts("name"); }
    std::vector<std::string> obsFiles() const { return distinctTexts("obs"); }
    std::vector<std::string> tagFiles() const { return distinctTexts("tag"); }
    std::vector<std::string> recapFiles() const { return distinctTexts("recap"); }
    std::vector<std::string> mortFiles() const { return distinctTexts("mort"); }
    std::vector<std::string> juvenileSites() const { return distinctTexts("juvenileSite"); }
    std::vector<std::string> adultSites() const { return distinctTexts("adultSite"); }
    // Juvenile sites, then adult sites; a code in both lists appears twice.
    std::vector<std::string> allSites() const;

private:
    QDomDocument document;
};
