#include "engine/ZDFileOutput.h"

#include "config/FileNameEncoding.h"
#include "engine/ZDOutputMaker.h"

#include <filesystem>
#include <locale>
#include <system_error>

std::string openFailureText(const std::string& path) {
    return "Unable to open output file \"" + path + "\".";
}

std::string writeFailureText(const std::string& path) {
    return "Unable to write output file \"" + path + "\".";
}

ZDFileOutput::ZDFileOutput(ZDOutputMaker* sink) : sink(sink) {}

ZDFileOutput::~ZDFileOutput() = default; // the stream closes itself

bool ZDFileOutput::open(const std::string& baseName) {
    base = baseName;
    error.clear();
    // Only this writer's own file: writers that own further files remove those themselves,
    // under the new name as well.
    ZDFileOutput::closeAndRemove();
    if (!isEnabled())
        return true;

    const std::string path = fileName(base);
    out.clear();
    out.open(nativeFileName(path), std::ios::out | std::ios::trunc);
    if (!out.is_open()) {
        out.clear(std::ios::failbit);
        reportFailure(openFailureText(path));
        return false;
    }
    out.imbue(std::locale::classic());
    return true;
}

bool ZDFileOutput::isEnabled() const {
    return true;
}

void ZDFileOutput::closeAndRemove() {
    if (out.is_open())
        out.close();
    out.clear();
    removeFile(fileName(base));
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

void ZDFileOutput::removeFile(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path file(nativeFileName(path));
    if (std::filesystem::is_regular_file(file, ec))
        std::filesystem::remove(file, ec);
}
