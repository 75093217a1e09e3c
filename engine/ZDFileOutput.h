#pragma once
// Base of the writers of the engine's output files. A writer is opened with a base name
// (the run's or the pass's name) for each run or pass and closed after it. An old file of
// the new name never survives the pass, so an output that is switched off leaves no stale
// file behind.
//
// In a pass the writers write through the pass's staging (PassStaging): the file is created
// under a temporary name and takes its own name, over the old file, only when the pass is
// committed; the old file of a switched-off output goes then too, and a cancelled pass
// leaves both as they were. Without a staging (a writer on its own) the file is written
// under its name at once, and opening removes the old file first.
//
// Every file is created anew without following a link: a link of the file's name (even one
// that points nowhere) is replaced like an old file, so a run writes only inside its folder.
//
// Where the file goes and whether it is written is the writer's OutputTarget, which the run
// processor sets from the pass (PassSettings) before it opens the writer.
//
// Failures are reported, never silent: an output that is on but cannot be created, or
// whose data did not all reach the disk when it is closed, sends an Error message naming
// the file to the sink (when the writer has one) and keeps the text in errorText().
#include "engine/OutputTarget.h"

#include <fstream>
#include <string>

class PassStaging;
class ZDOutputMaker;

class ZDFileOutput {
public:
    explicit ZDFileOutput(ZDOutputMaker* sink = nullptr);
    ZDFileOutput(const ZDFileOutput&) = delete;
    ZDFileOutput& operator=(const ZDFileOutput&) = delete;
    virtual ~ZDFileOutput();

    // Closes the file of the last base name, remembers the new one and, when the output is
    // on, creates its file anew; when it is off, the old file of the name goes (at the
    // commit, with a staging). False when the output is on and the file cannot be created;
    // every later write is then skipped.
    virtual bool open(const std::string& base);
    // The folder, ending and switch of the output.
    void setTarget(const OutputTarget& outputTarget) { fileTarget = outputTarget; }
    // Full path of the file for a base name.
    std::string fileName(const std::string& base) const { return fileTarget.path(base); }
    // The run-setting switch of the output.
    bool isEnabled() const { return fileTarget.enabled; }
    // A cancelled output: closes the file when it is open and deletes what was written of
    // the current base name; with a staging an old file of the name stays.
    virtual void closeAndRemove();
    // Closes the file when it is open, and the output then leaves no file of the current
    // base name: what it wrote goes now, an old file of the name with the pass (at once
    // without a staging).
    void closeLeavingNoFile();
    // Closes the file when it is open. False when data written to it did not reach the file.
    virtual bool close();

    bool isOpen() const { return out.is_open(); }
    const std::string& baseName() const { return base; }
    // Where the file of the current base name is written: its temporary name in a pass.
    const std::string& writtenPath() const { return written; }
    // The last failure of this output since it was opened, naming the file; "" when none.
    const std::string& errorText() const { return error; }
    bool failed() const { return !error.empty(); }

    virtual void setSink(ZDOutputMaker* outputSink) { sink = outputSink; }
    ZDOutputMaker* outputSink() const { return sink; }
    // The pass's staging (not owned); null writes under the real names.
    virtual void setStaging(PassStaging* passStaging) { staging = passStaging; }

protected:
    // Keeps the text as errorText() and, unless told not to, sends it to the sink as an
    // Error message.
    void reportFailure(const std::string& text, bool sendMessage = true);

    std::ofstream out; // text mode: line feeds become the platform's line ends

private:
    bool closeStream(); // closes `out`; false when it had failed
    // Closes the file and drops what was written of the current base name; with oldFileToo
    // an old file of the name goes as well (with a staging, at the commit).
    void dropFile(bool oldFileToo);

    OutputTarget fileTarget;
    std::string base;    // the name the writer was opened with
    std::string written; // see writtenPath()
    std::string error;   // see errorText()
    ZDOutputMaker* sink;
    PassStaging* staging = nullptr;
};

// The paths below are setting text (nativeFileName makes them file names).
// Removes a regular file or a link at the path (the link itself, never what it points to);
// a folder, a device or a FIFO is left alone.
void removeOutputFile(const std::string& path);
// Creates the file as a new one, failing on any entry there instead of following it, and
// opens `out` on it in text mode. False, with `out` closed and errno set (EEXIST when an entry
// is there), when the file cannot be created.
bool openNewOutputFile(std::ofstream& out, const std::string& path);
// Removes what removeOutputFile removes, then creates the file as openNewOutputFile does.
bool createOutputFile(std::ofstream& out, const std::string& path);

// Message texts of the output failures.
std::string openFailureText(const std::string& path);
std::string writeFailureText(const std::string& path);
