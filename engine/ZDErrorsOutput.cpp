/*
 * Writes the errors file: a commented field key, then one line per ZDErrors record.
 */
#include "engine/ZDErrorsOutput.h"

#include "config/TextHelpers.h"
#include "engine/ZDErrors.h"

void ZDErrorsOutput::writeHeader() {
    if (!isOpen())
        return;
    out << "#\n# Fields Key:\n#\t 1: PIT-tag id\n";
    // Field 1 is the tag id, so flag code 0 is listed as field 2.
    for (int code = 0; code < ZDErrors::NumCodes; ++code)
        out << "#\t" << toString(code + 2, 2) << ": " << errorFlagName(code) << '\n';
    out << "#\n\n";
}

void ZDErrorsOutput::writeErrors(const ZDErrors& record) {
    if (!isOpen())
        return;
    record.write(out);
    out << '\n';
}
