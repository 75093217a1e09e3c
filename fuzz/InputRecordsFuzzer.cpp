// The line reader with each record kind: the input is read as a tagging, an interrogation,
// a recapture and a mortality file, one record object per file as the engine uses them,
// and every good row is written back.
#include "engine/ZDData.h"
#include "engine/ZDObs.h"
#include "engine/ZDRecap.h"
#include "engine/ZDTag.h"
#include "fuzz/FuzzSupport.h"

#include <sstream>

namespace {
void readFile(const std::string& bytes, ZDData& record) {
    std::istringstream in(bytes);
    std::ostringstream out;
    while (in >> record) {
        if (!record.ok || record.isHeader)
            continue;
        out << record << '\n';
        for (const std::string_view field : record.tokens) {
            const QString text =
                QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size()));
            record.isDate(text);
            record.isTime(text);
            record.parseDateTime(text);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = zandor_fuzz::text(data, size);
    ZDTag tagging;
    readFile(bytes, tagging);
    ZDObs interrogation;
    readFile(bytes, interrogation);
    // Recapture and mortality files share one record kind and layout.
    ZDRecap recapture;
    readFile(bytes, recapture);
    return 0;
}
