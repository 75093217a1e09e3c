#include "config/Settings.h"

#include "config/InputFile.h"
#include "config/LineReader.h"
#include "config/TextHelpers.h"

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>

const ParamDef Settings::emptyEntry;

namespace {
// What a run-configuration file must be: the start of the reason given for a file that was
// read but holds neither form.
const char* const expectedXml = "Expected a run configuration: XML with the root element "
                                "\"zandor\".";

// Text crosses to Qt as Latin-1, one character per byte (DESIGN.md).
QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string bytes(const QByteArray& array) {
    return std::string(array.constData(), static_cast<std::size_t>(array.size()));
}

std::string fromLatin1(const QString& text) {
    return bytes(text.toLatin1());
}

// An XML element name (Latin-1 range, no colon: the reader processes namespaces).
bool isXmlName(const std::string& name) {
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(name[i]);
        const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' ||
                            (b >= 0xc0 && b != 0xd7 && b != 0xf7);
        const bool other = (b >= '0' && b <= '9') || b == '-' || b == '.' || b == 0xb7;
        if (!(letter || (i > 0 && other)))
            return false;
    }
    return true;
}

// XML 1.0 text holds no C0 control character other than tab, line feed and carriage return.
bool isXmlText(const std::string& text) {
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
            return false;
    }
    return true;
}

// Paths cross with the file-name encoding of the platform (DESIGN.md).
QString qtPath(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}
} // namespace

Settings::~Settings() = default;

void Settings::clearUnfixed() {
    std::vector<ParamDef> kept;
    kept.reserve(entries.size());
    for (auto& entry : entries)
        if (entry.fixed)
            kept.push_back(std::move(entry));
    entries = std::move(kept);
}

// ---- By name ----

const ParamDef& Settings::find(const std::string& name, int n) const {
    if (n < 0)
        return emptyEntry;
    int count = 0;
    for (const auto& entry : entries) {
        if (entry.name == name) {
            if (count == n)
                return entry;
            ++count;
        }
    }
    return emptyEntry;
}

std::string Settings::getString(const std::string& name, int n) const {
    return find(name, n).value;
}

int Settings::getInt(const std::string& name, int n) const {
    const std::string& text = find(name, n).value;
    return text.empty() ? 0 : toInt(text);
}

double Settings::getDouble(const std::string& name, int n) const {
    const std::string& text = find(name, n).value;
    return text.empty() ? 0.0 : toDouble(text);
}

bool Settings::getBool(const std::string& name) const {
    if (name.empty())
        return false;
    return find(name, 0).value == "1";
}

std::vector<std::string> Settings::getList(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& entry : entries) {
        if (entry.name != name)
            continue;
        if (entry.value.empty())
            break;
        values.push_back(entry.value);
    }
    return values;
}

bool Settings::hasValue(const std::string& name, const std::string& text) const {
    for (const auto& entry : entries) {
        if (entry.name != name)
            continue;
        if (entry.value.empty())
            return false;
        if (entry.value == text)
            return true;
    }
    return false;
}

bool Settings::isDefined(const std::string& name) const {
    for (const auto& entry : entries)
        if (entry.name == name)
            return true;
    return false;
}

void Settings::add(const std::string& name, const std::string& value, bool fixed) {
    if (name.empty() || (keepExisting && isDefined(name)))
        return;
    entries.emplace_back(name, value, fixed);
}

void Settings::addBool(const std::string& name, bool flag, bool fixed) {
    add(name, flag ? "1" : "0", fixed);
}

void Settings::set(const std::string& name, const std::string& value, int n) {
    if (name.empty() || (keepExisting && isDefined(name)))
        return;
    if (n >= 0) {
        int count = 0;
        for (auto& entry : entries) {
            if (entry.name != name)
                continue;
            if (count == n) {
                if (!entry.fixed) {
                    entry.value = value;
                    return;
                }
                break; // a fixed entry is never overwritten: append behind it
            }
            ++count;
        }
    }
    entries.emplace_back(name, value, false);
}

void Settings::setBool(const std::string& name, bool flag) {
    set(name, flag ? "1" : "0", 0);
}

void Settings::setInt(const std::string& name, int value, int n) {
    set(name, toString(value), n);
}

void Settings::remove(const std::string& name) {
    std::vector<ParamDef> kept;
    kept.reserve(entries.size());
    for (auto& entry : entries)
        if (entry.name != name)
            kept.push_back(std::move(entry));
    entries = std::move(kept);
}

// ---- Registry ----

void Settings::registerKey(int id, const std::string& name) {
    keyNames[id] = name;
}

std::string Settings::keyName(int id) const {
    auto it = keyNames.find(id);
    if (it == keyNames.end()) {
        lastError = "Un-recognized key: " + toString(id);
        return std::string();
    }
    return it->second;
}

// ---- By id ----

// An id without a registered name names no key: a write through it does nothing (no entry
// ever has an empty name) and leaves "Un-recognized key: <id>" in lastError.
void Settings::add(int id, const std::string& value, bool fixed) {
    const std::string name = keyName(id);
    if (!name.empty())
        add(name, value, fixed);
}

void Settings::addBool(int id, bool flag, bool fixed) {
    const std::string name = keyName(id);
    if (!name.empty())
        addBool(name, flag, fixed);
}

void Settings::set(int id, const std::string& value, int n) {
    const std::string name = keyName(id);
    if (!name.empty())
        set(name, value, n);
}

void Settings::setBool(int id, bool flag) {
    const std::string name = keyName(id);
    if (!name.empty())
        setBool(name, flag);
}

void Settings::setInt(int id, int value, int n) {
    const std::string name = keyName(id);
    if (!name.empty())
        setInt(name, value, n);
}

std::string Settings::getString(int id, int n) const {
    return getString(keyName(id), n);
}

int Settings::getInt(int id, int n) const {
    return getInt(keyName(id), n);
}

double Settings::getDouble(int id, int n) const {
    return getDouble(keyName(id), n);
}

bool Settings::getBool(int id) const {
    return getBool(keyName(id));
}

std::vector<std::string> Settings::getList(int id) const {
    return getList(keyName(id));
}

bool Settings::hasValue(int id, const std::string& text) const {
    return hasValue(keyName(id), text);
}

void Settings::remove(int id) {
    const std::string name = keyName(id);
    if (!name.empty())
        remove(name);
}

bool Settings::isDefined(int id) const {
    return isDefined(keyName(id));
}

// ---- Run-configuration file ----

std::string Settings::toXml() const {
    // The bytes are written as they are held, Latin-1: a declaration of UTF-8 over a byte
    // above 127 would make the file unreadable XML to any other reader. Plain ASCII is
    // both, and keeps the declaration every stored configuration has.
    const auto isHigh = [](char c) { return static_cast<unsigned char>(c) > 127; };
    bool ascii = true;
    for (const auto& entry : entries)
        if (!entry.fixed && (std::any_of(entry.name.begin(), entry.name.end(), isHigh) ||
                             std::any_of(entry.value.begin(), entry.value.end(), isHigh)))
            ascii = false;
    QDomDocument doc;
    doc.appendChild(
        doc.createProcessingInstruction("xml", ascii ? "version=\"1.0\" encoding=\"UTF-8\""
                                                     : "version=\"1.0\" encoding=\"ISO-8859-1\""));
    QDomElement root = doc.createElement("zandor");
    doc.appendChild(root);
    for (const auto& entry : entries) {
        if (entry.fixed)
            continue;
        QDomElement element = doc.createElement(latin1(entry.name));
        // An (empty) text child makes an empty value "<name></name>", as the file layout has it.
        element.appendChild(doc.createTextNode(latin1(entry.value)));
        root.appendChild(element);
    }
    // Every character is one byte (Latin-1).
    return fromLatin1(doc.toString(1));
}

bool Settings::writeFile(const std::string& path) {
    // An entry that XML cannot hold would make the whole file unreadable: report it.
    for (const auto& entry : entries) {
        if (!entry.fixed && (!isXmlName(entry.name) || !isXmlText(entry.value))) {
            lastError = "Unable to save run configuration file \"" + path + "\": the entry \"" +
                        entry.name + "\" cannot be written as XML.";
            return false;
        }
    }
    QSaveFile file(qtPath(path));
    if (!file.open(QIODevice::WriteOnly)) {
        lastError = "Unable to open run configuration file \"" + path +
                    "\" for writing: " + fromLatin1(file.errorString());
        return false;
    }
    const std::string text = toXml();
    const qint64 size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        lastError = "Unable to write run configuration file \"" + path +
                    "\": " + fromLatin1(file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        lastError = "Unable to write run configuration file \"" + path +
                    "\": " + fromLatin1(file.errorString());
        return false;
    }
    return true;
}

bool Settings::save(const std::string& path) {
    const std::string target = path.empty() ? currentFile : path;
    if (target.empty()) {
        lastError = "No run configuration file named.";
        return false;
    }
    if (!writeFile(target))
        return false;
    currentFile = target;
    return true;
}

bool Settings::fromXml(const std::string& text) {
    // A stream reader keeps every character of an element's text: the DOM parser of this
    // Qt drops text made only of blanks, which would lose such values.
    // Each byte is one character, whatever encoding the declaration names.
    QXmlStreamReader reader(latin1(text));
    reader.setNamespaceProcessing(true);
    std::vector<std::pair<std::string, std::string>> read;
    int depth = 0;
    bool isZandor = false;
    std::string rootName;
    QString name;
    QString value;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1) {
                isZandor = reader.name() == QLatin1String("zandor");
                rootName = fromLatin1(reader.name().toString());
            } else if (depth == 2) {
                name = reader.name().toString(); // the local name, as a DOM tag name
                value.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            if (depth >= 2) // all text inside a child, nested elements' included
                value += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2)
                read.emplace_back(fromLatin1(name), fromLatin1(value));
            --depth;
            break;
        default:
            break;
        }
    }
    // The store stays unchanged on failure.
    if (reader.hasError()) {
        // At the start of a line the reader has just passed the end of the one before.
        qint64 line = reader.lineNumber();
        if (reader.columnNumber() == 0 && line > 1)
            --line;
        lastError = std::string(expectedXml) + " The XML breaks at line " +
                    toString(static_cast<int>(line)) + ": " + fromLatin1(reader.errorString());
        return false;
    }
    if (!isZandor) {
        lastError = std::string(expectedXml) + " Its root element is \"" + rootName + "\".";
        return false;
    }
    for (const auto& [entryName, entryValue] : read)
        if (!entryName.empty() && !entryValue.empty())
            add(entryName, entryValue);
    return true;
}

bool Settings::readConfigText(const std::string& path, std::string& text) {
    text.clear();
    std::ifstream file;
    if (!openInputFile(file, path)) {
        std::error_code ec;
        const std::filesystem::path name(path);
        if (!std::filesystem::exists(name, ec))
            lastError = "The file does not exist.";
        else if (std::filesystem::is_directory(name, ec))
            lastError = "It is a folder, not a file.";
        else if (!std::filesystem::is_regular_file(name, ec))
            lastError = "It is not a regular file.";
        else
            lastError = "The file cannot be opened.";
        return false;
    }
    // Each line followed by a line feed (but a last line without one); the reader skips a
    // byte-order mark that editors on Windows may put before the declaration.
    LineReader lines(file);
    std::string_view line;
    int number = 0;
    int nulLine = 0; // the first line holding a NUL byte
    while (lines.next(line)) {
        ++number;
        if (lines.overlong()) {
            lastError = "Line " + toString(number) + " is longer than " +
                        toString(static_cast<int>(LineReader::maxLineLength)) +
                        " bytes: the file is no run configuration.";
            return false;
        }
        if (number == 1 && line.size() >= 2 &&
            (line.substr(0, 2) == "\xff\xfe" || line.substr(0, 2) == "\xfe\xff")) {
            lastError = "The file is UTF-16 text; a run configuration is 8-bit text.";
            return false;
        }
        if (nulLine == 0 && line.find('\0') != std::string_view::npos)
            nulLine = number;
        text.append(line.data(), line.size());
        if (!lines.unterminated())
            text += '\n';
    }
    if (lines.failed()) {
        lastError = "The file cannot be read beyond line " + toString(number) + ".";
        return false;
    }
    // NUL bytes at the end are no content: a run-info file, chosen by mistake, ends with one
    // and is then said to have another root element.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (text.find('\0') != std::string::npos) {
        lastError = "Line " + toString(nulLine) +
                    " holds a NUL byte: the file is binary or UTF-16, not the 8-bit text of a "
                    "run configuration.";
        return false;
    }
    return true;
}

bool Settings::readXmlFile(const std::string& path) {
    std::string text;
    return readConfigText(path, text) && fromXml(text);
}

std::vector<Settings::TextEntry> Settings::readTextForm(std::istream& in) {
    std::vector<TextEntry> read;
    LineReader lines(in);
    std::string_view line;
    int number = 0;
    while (lines.next(line)) {
        ++number;
        if (lines.overlong())
            continue;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1); // a CR before the LF belongs to the line end
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon + 1 >= line.size())
            continue;
        read.push_back(
            {number, std::string(line.substr(0, colon)), std::string(line.substr(colon + 1))});
    }
    // Entries are added only when the whole stream could be read.
    if (lines.failed())
        read.clear();
    return read;
}

bool Settings::isKeyName(const std::string& name) const {
    for (const auto& [id, known] : keyNames)
        if (known == name)
            return true;
    return false;
}

std::istream& operator>>(std::istream& in, Settings& settings) {
    for (const auto& entry : settings.readTextForm(in))
        settings.add(entry.name, entry.value);
    return in;
}

bool Settings::load(const std::string& path) {
    std::string text;
    if (!readConfigText(path, text))
        return false;
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) {
        lastError = "The file is empty.";
        return false;
    }
    // The older text form begins with a key name: a file that begins with markup is XML,
    // and an XML file that does not parse is a broken run configuration, not lines of text.
    if (text[start] == '<') {
        if (!fromXml(text))
            return false;
    } else {
        std::istringstream in(text);
        const std::vector<TextEntry> read = readTextForm(in);
        if (read.empty()) {
            lastError = std::string(expectedXml) +
                        " Nor is it the older text form: no line holds a name, a colon and "
                        "a value.";
            return false;
        }
        // Any text with a colon on a line (notes, a table of figures) would pass for the
        // older form, and the next save would write a run configuration over it.
        if (std::none_of(read.begin(), read.end(),
                         [this](const TextEntry& entry) { return isKeyName(entry.name); })) {
            lastError = std::string(expectedXml) +
                        " Nor is it the older text form: no line names a run setting (such as "
                        "\"dataDir:data\"); line " +
                        toString(read.front().line) + " names \"" + read.front().name + "\".";
            return false;
        }
        for (const auto& entry : read)
            add(entry.name, entry.value);
    }
    currentFile = path;
    return true;
}
