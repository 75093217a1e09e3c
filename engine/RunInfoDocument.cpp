/*
 * Writes the run info file of a pass and reads it back. makeRunInfoXml turns the pass settings
 * into Latin-1 XML text ending in a NUL, and writeFile stores it, through the pass's staging when
 * one is given. load reads the file of a prefix as one line of text, and parse hands it to the
 * single shared document. Every accessor reads that document, so it reflects the last text parsed.
 */
#include "engine/RunInfoDocument.h"

#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/LineReader.h"
#include "config/TextHelpers.h"
#include "config/ZandorSettings.h"
#include "engine/PassSettings.h"
#include "engine/PassStaging.h"
#include "engine/ZDFileOutput.h"
#include "engine/ZDOutputMaker.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QString>

#include <fstream>
#include <unordered_set>
#include <utility>

namespace {
// Each search resumes after the text just put in, so a replacement that contains the searched
// text, as "&" by "&amp;", is not replaced again.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    std::string::size_type pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string bytes(const QString& text) {
    return text.toLatin1().toStdString();
}

// Every value is escaped, so that a name holding "<", "&" or a quote loads back as it was.
std::string element(const std::string& tag, const std::string& value) {
    return "<" + tag + ">" + escapeXml(value) + "</" + tag + ">\n";
}

// The characters the file escapes and their entities, in the order both ways replace them.
const std::pair<const char*, const char*> entities[] = {
    {"&", "&amp;"}, {">", "&gt;"}, {"<", "&lt;"}, {"\"", "&quot;"}, {"'", "&apos;"}};
} // namespace

// Replacing "&" first keeps the ampersands of the entities put in later from being escaped again:
// "<" becomes "&lt;", not "&amp;lt;".
std::string escapeXml(const std::string& text) {
    std::string result = text;
    for (const auto& [character, entity] : entities)
        replaceAll(result, character, entity);
    return result;
}

std::string unescapeXml(const std::string& text) {
    std::string result = text;
    for (const auto& [character, entity] : entities)
        replaceAll(result, entity, character);
    return result;
}

// The file sits in the output folder and is named by the prefix, a dot and the suffix from the
// settings: prefix "run1" with suffix "xml" gives run1.xml.
std::string runInfoPath(const std::string& prefix) {
    const ZandorSettings& settings = ZandorSettings::instance();
    return settings.outputPath(prefix + "." + settings.getString(ZandorSettings::ConfigSuffix));
}

std::string makeRunInfoXml(const PassSettings& pass) {
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    text += "<zandor_run_info>\n";
    text += element("version", pass.version);
    text += element("prefix", pass.name);
    text += element("datadir", pass.dataDir);
    text += element("outdir", pass.outputDir);
    text += pass.groupRuns ? "<runs combined=\"true\">" : "<runs combined=\"false\">";
    for (const RunRecord& run : pass.runs) {
        text += "<run>\n";
        text += element("name", run.name);
        text += element("obs", run.obsFile);
        text += element("tag", run.tagFile);
        text += element("recap", run.recapFile);
        text += element("mort", run.mortFile);
        text += "</run>\n";
    }
    text += "</runs>\n";
    text += element("numMainSites", std::to_string(pass.numMainSites));
    for (const std::string& code : pass.juvenileSites)
        text += element("juvenileSite", code);
    for (const std::string& code : pass.adultSites)
        text += element("adultSite", code);
    text += element("outputFormat", pass.outputFormat);
    text += element("siteRel", pass.siteRel ? "true" : "false");
    text += "<output>\n";
    const struct {
        bool on;
        const char* type;
    } outputs[] = {{pass.captureHistories.enabled, "capthists"},
                   {pass.errorsFileSwitch, "errors"},
                   {pass.detectionDates.enabled, "detectiondates"},
                   {pass.travelTimes.enabled, "traveltimes"},
                   {pass.sequences.enabled, "sequences"}};
    // Only outputs that are switched on get a type element, in the order of the table.
    for (const auto& output : outputs) {
        if (output.on)
            text += element("type", output.type);
    }
    text += "</output>\n";
    text += "</zandor_run_info>\n";
    // The NUL is written with the rest of the file, and parse ends the text at it.
    text += '\0';
    return text;
}

RunInfoDocument& RunInfoDocument::instance() {
    static RunInfoDocument document;
    return document;
}

bool RunInfoDocument::writeFile(const std::string& path, const std::string& text,
                                ZDOutputMaker* sink, PassStaging* staging) {
    std::ofstream out;
    // With staging, the file takes its name only when the pass commits; without it,
    // createOutputFile makes the file under its name at once.
    const bool opened = staging ? staging->create(out, path) : createOutputFile(out, path);
    bool ok = opened;
    if (opened) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        // The stream is checked after the flush and again after the close, so a failure at either
        // step makes the result false.
        ok = !out.fail();
        out.close();
        ok = ok && !out.fail();
    }
    // The message tells a file that could not be opened from one that could not be written; with
    // no sink, a failure is only returned.
    if (!ok && sink) {
        sink->message(opened ? writeFailureText(path) : openFailureText(path),
                      ZDOutputMaker::Error);
    }
    return ok;
}

// Gives "" when the file cannot be opened. Lines are joined with no break between them, and a
// trailing carriage return is dropped, so CRLF line ends read like LF ones.
std::string RunInfoDocument::readFile(const std::string& prefix) {
    std::ifstream in;
    if (!openInputFile(in, nativeFileName(runInfoPath(prefix))))
        return std::string();
    std::string text;
    std::string line;
    bool overlong = false;
    while (getBoundedLine(in, line, overlong)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text += line;
    }
    return text;
}

bool RunInfoDocument::load(const std::string& prefix) {
    return parse(readFile(prefix));
}

bool RunInfoDocument::parse(const std::string& text) {
    document = QDomDocument();
    // The file ends with a NUL character; it ends the text.
    std::string content = text.substr(0, text.find('\0'));
    // These two replacements make every entity plain text for the parser: each "&amp;" first
    // becomes "&", then every "&" becomes "&amp;". A value written as "a&lt;b" reaches the parser
    // as "a&amp;lt;b" and comes out of it as "a&lt;b". The accessors' unescapeXml then gives
    // "a<b".
    replaceAll(content, "&amp;", "&");
    replaceAll(content, "&", "&amp;");
    if (!document.setContent(latin1(content)))
        return false;
    // A well-formed file with any other root element is rejected as well.
    return document.documentElement().tagName() == QLatin1String("zandor_run_info");
}

// Gives the text of the first element of the tag anywhere in the document, still escaped, or ""
// when there is none.
std::string RunInfoDocument::elementText(const std::string& tag) const {
    const QDomNodeList nodes = document.elementsByTagName(latin1(tag));
    if (nodes.isEmpty())
        return std::string();
    return bytes(nodes.item(0).toElement().text());
}

// False when there is no runs element or when its combined attribute is anything but "true".
bool RunInfoDocument::isCombined() const {
    const QDomNodeList nodes = document.elementsByTagName(QStringLiteral("runs"));
    if (nodes.isEmpty())
        return false;
    return nodes.item(0).toElement().attribute(QStringLiteral("combined")) == QLatin1String("true");
}

std::string RunInfoDocument::dataDir() const {
    return unescapeXml(elementText("datadir"));
}

std::string RunInfoDocument::outDir() const {
    return unescapeXml(elementText("outdir"));
}

int RunInfoDocument::numMainSites() const {
    return toInt(elementText("numMainSites"));
}

std::string RunInfoDocument::outputFormat() const {
    return unescapeXml(elementText("outputFormat"));
}

bool RunInfoDocument::siteRel() const {
    return elementText("siteRel") == "true";
}

// Gives one record per run element, in document order. A missing child leaves its field empty, and
// every record takes the pass's data and output folders.
std::vector<RunRecord> RunInfoDocument::runs() const {
    std::vector<RunRecord> records;
    const std::string data = dataDir();
    const std::string output = outDir();
    const QDomNodeList nodes = document.elementsByTagName(QStringLiteral("run"));
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomElement run = nodes.item(i).toElement();
        auto child = [&run](const char* tag) {
            return unescapeXml(bytes(run.firstChildElement(QLatin1String(tag)).text()));
        };
        RunRecord record;
        record.name = child("name");
        record.obsFile = child("obs");
        record.tagFile = child("tag");
        record.recapFile = child("recap");
        record.mortFile = child("mort");
        record.outDir = output;
        record.dataDir = data;
        records.push_back(record);
    }
    return records;
}

// Keeps the first of each text, compared after unescaping, in document order.
std::vector<std::string> RunInfoDocument::distinctTexts(const std::string& tag) const {
    std::vector<std::string> texts;
    // A combined pass of thousands of runs names thousands of them.
    std::unordered_set<std::string> seen;
    const QDomNodeList nodes = document.elementsByTagName(latin1(tag));
    for (int i = 0; i < nodes.count(); ++i) {
        std::string text = unescapeXml(bytes(nodes.item(i).toElement().text()));
        if (seen.insert(text).second)
            texts.push_back(std::move(text));
    }
    return texts;
}

// Juvenile sites come first, then adult ones, so a code in both lists appears twice.
std::vector<std::string> RunInfoDocument::allSites() const {
    std::vector<std::string> sites = juvenileSites();
    const std::vector<std::string> adults = adultSites();
    sites.insert(sites.end(), adults.begin(), adults.end());
    return sites;
}
