#include "engine/ZDFileOutput.h"

#include "config/FileNameEncoding.h"
#include "engine/PassStaging.h"
#include "engine/ZDOutputMaker.h"

#include <cstdio>
#include <filesystem>
#include <locale>
#include <system_error>

namespace fs = std::filesystem;

void removeOutputFile(const std::string& path) {
    std::error_code ec;
    const fs::path file(nativeFileName(path));
    const fs::file_status status = fs::symlink_status(file, ec);
    if (!ec && (fs::is_regular_file(status) || fs::is_symlink(status)))
        fs::remove(file, ec);
}

bool openNewOutputFile(std::ofstream& out, const std::string& path) {
    // One exclusive open (O_EXCL): a link planted in the meantime, dangling or not, makes it
    // fail instead of being followed. Opened once, not created and then opened again over
    // the empty file: ext4 flushes a file cut to nothing on its close, which cost every
    // small output a write to the disk.
    out.open(nativeFileName(path), std::ios::out | std::ios::__noreplace);
    return out.is_open();
}

bool createOutputFile(std::ofstream& out, const std::string& path) {
    removeOutputFile(path);
    return openNewOutputFile(out, path);
}

std::string openFailureText(const std::string& path) {
    return "Unable to open output file \"" + path + "\".";
}

std::string writeFailureText(const std::string& path) {
    return "Unable to write output file \"" + path + "\".";
}

ZDFileOutput::ZDFileOutput(ZDOutputMaker* sink) : sink(sink) {}

ZDFileOutput::~ZDFileOutput() = default; // the stream closes itself

bool ZDFileOutput::open(const std::string& baseName) {
    // The file of the last name stays as it was written. Only this writer's own file:
    // writers that own further files open those themselves.
    if (out.is_open())
        out.close();
    out.clear();
    base = baseName;
    written.clear();
    error.clear();
    if (!isEnabled()) {
        closeLeavingNoFile();
        return true;
    }

    const std::string path = fileName(base);
    const bool created = staging ? staging->create(out, path) : createOutputFile(out, path);
    if (!created) {
        out.clear(std::ios::failbit);
        reportFailure(openFailureText(path));
        return false;
    }
    written = staging ? staging->stagedPath(path) : path;
    out.imbue(std::locale::classic());
    return true;
}

void ZDFileOutput::closeAndRemove() {
    dropFile(false);
}

void ZDFileOutput::closeLeavingNoFile() {
    dropFile(true);
}

void ZDFileOutput::dropFile(bool oldFileToo) {
    if (out.is_open())
        out.close();
    out.clear();
    written.clear();
    const std::string path = fileName(base);
    if (!staging)
        removeOutputFile(path);
    else if (oldFileToo)
        staging->removeAtCommit(path);
    else
        staging->discard(path);
}

bool ZDFileOutput::close() {
    if (!out.is_open())
        return true;
    if (closeStream())
        return true;
    reportFailure(writeFailureText(fileName(base)));
    return false;
}

bool ZDFileOutput::closeStream() {
    out.flush();
    bool ok = !out.fail();
    out.close();
    ok = ok && !out.fail();
    out.clear();
    return ok;
}

void ZDFileOutput::reportFailure(const std::string& text, bool sendMessage) {
    error = text;
    if (sink && sendMessage)
        sink->message(text, ZDOutputMaker::Error);
}
