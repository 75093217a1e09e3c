#pragma once
// The store of one run configuration: an ordered list of named
// text values with fixed entries, multi-valued keys, typed reads and writes by key name
// or by key id, and the XML run-configuration file with its older text form.
//
// Text is a byte string throughout (Latin-1 where it meets Qt), folder and file names held
// as values included (FileNameEncoding.h makes paths of them); the path of the
// run-configuration file itself is 8-bit text as QFile::encodeName gives it. Numbers are
// read and written without the user's locale.
#include "config/ParamDef.h"

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

class Settings {
public:
    Settings() = default;
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;
    virtual ~Settings();

    // Removes every unfixed entry; the fixed entries keep their order.
    virtual void clearUnfixed();

    // The entry that a look-up of an absent value yields; never changed.
    static const ParamDef emptyEntry;

    // ---- Operations by key name (n is a 0-based value number) ----
    // The n-th entry of that name (fixed or not), or emptyEntry when there are n or fewer.
    const ParamDef& find(const std::string& name, int n = 0) const;
    std::string getString(const std::string& name, int n = 0) const;
    int getInt(const std::string& name, int n = 0) const;
    double getDouble(const std::string& name, int n = 0) const;
    // True exactly when value 0 is "1"; false for an empty name.
    bool getBool(const std::string& name) const;
    // Values 0, 1, 2 ... up to (not including) the first empty value.
    std::vector<std::string> getList(const std::string& name) const;
    bool hasValue(const std::string& name, const std::string& text) const;
    // True when any entry of that name exists, whatever its value.
    bool isDefined(const std::string& name) const;

    // Writes with an empty name, or through an id without a name, do nothing: no entry
    // ever has an empty name.
    void add(const std::string& name, const std::string& value, bool fixed = false);
    void addBool(const std::string& name, bool flag, bool fixed = false);
    // Replaces the value of the n-th entry when it is unfixed; else appends an unfixed entry.
    void set(const std::string& name, const std::string& value, int n = 0);
    void setBool(const std::string& name, bool flag);
    void setInt(const std::string& name, int value, int n = 0);
    // Removes every entry of that name, fixed ones included.
    void remove(const std::string& name);

    // ---- Key-name registry ----
    void registerKey(int id, const std::string& name);
    // The registered name; "" and lastError "Un-recognized key: <id>" for an unknown id.
    std::string keyName(int id) const;

    // ---- Operations by key id: keyName(id), then the operation by name ----
    void add(int id, const std::string& value, bool fixed = false);
    void addBool(int id, bool flag, bool fixed = false);
    void set(int id, const std::string& value, int n = 0);
    void setBool(int id, bool flag);
    void setInt(int id, int value, int n = 0);
    std::string getString(int id, int n = 0) const;
    int getInt(int id, int n = 0) const;
    double getDouble(int id, int n = 0) const;
    bool getBool(int id) const;
    std::vector<std::string> getList(int id) const;
    bool hasValue(int id, const std::string& text) const;
    void remove(int id);
    bool isDefined(int id) const;

    // ---- Run-configuration file ----
    // The XML form of the unfixed entries: a declaration naming UTF-8, or ISO-8859-1 when a
    // name or value holds a byte above 127; root "zandor", one element per entry; each
    // byte of a name or value is one (Latin-1) character.
    std::string toXml() const;
    // Writes toXml() to `path` through a temporary file renamed over the old one.
    // False, with lastError set, when the file cannot be written, or when an unfixed entry
    // has a name that is no XML name or a value with a control character XML forbids
    // (such a file would not read back); the old file then stays as it was.
    bool writeFile(const std::string& path);
    // Saves to `path`, or to currentFile when `path` is empty; a successful write makes
    // the path the current file. False with lastError when there is no path or the write
    // fails; then currentFile and the old file stay as they were.
    bool save(const std::string& path = std::string());
    // Reads XML text (bytes read as Latin-1) into the store with add(); true when it was
    // a "zandor" document. On a parse error or another root the store is unchanged and
    // lastError says what was expected and where the XML broke.
    bool fromXml(const std::string& text);
    bool readXmlFile(const std::string& path);
    // The older text form: one "name:value" entry per line (split at the first colon).
    friend std::istream& operator>>(std::istream& in, Settings& settings);
    // Reads a run configuration: the XML form, or the older text form when the file does
    // not begin with markup; the file becomes currentFile. False, with the store and
    // currentFile unchanged and the reason in lastError, when the file cannot be read or
    // is neither form (missing, empty, binary or UTF-16, broken XML, another root
    // element, or text without a single "name:value" line whose name is a registered key).
    bool load(const std::string& path);

    // ---- Members ----
    std::vector<ParamDef> entries;       // every entry, fixed and unfixed, in order of adding
    mutable std::string lastError;       // message of the last failure
    std::map<int, std::string> keyNames; // key id -> key name
    std::string currentFile;             // run-configuration file last loaded or saved
    bool keepExisting = false;           // while on, add/set leave an existing name alone

private:
    // One "name:value" line of the older text form and its line number.
    struct TextEntry {
        int line;
        std::string name;
        std::string value;
    };
    // The entries of the older text form, none when the stream cannot be read to its end.
    std::vector<TextEntry> readTextForm(std::istream& in);
    // The name is registered for some key id.
    bool isKeyName(const std::string& name) const;
    // The file's lines, each followed by a line feed; false with the reason in lastError
    // when it cannot be read or holds what no run configuration holds (a NUL byte, UTF-16).
    bool readConfigText(const std::string& path, std::string& text);
};

std::istream& operator>>(std::istream& in, Settings& settings);
