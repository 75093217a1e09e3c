#include "engine/ObsReadAhead.h"

#include "config/LineReader.h"
#include "engine/ShortText.h"
#include "engine/ZDObs.h"

#include <stdexcept>
#include <utility>

// The fields of a line are parts of it, so they never take more than the line.
const std::size_t ObsReadAhead::Batch::textCapacity = textBytes + LineReader::maxLineLength;

ObsReadAhead::Batch::Batch() : text(new char[textCapacity]) {
    // The text is left uninitialised: only the part a batch fills is ever touched.
    rows.reserve(maxRows);
}

std::string_view ObsReadAhead::Batch::keep(std::string_view field) {
    if (field.size() > textCapacity - textSize)
        throw std::length_error("interrogation row longer than its line");
    char* at = text.get() + textSize;
    copyShortText(at, field.data(), field.size());
    textSize += field.size();
    return std::string_view(at, field.size());
}

namespace {
// The record of the reading thread: its fields are copied into the batches from its views.
ZDObs viewingRecord() {
    ZDObs obs;
    obs.copyFields = false;
    return obs;
}
} // namespace

ObsReadAhead::ObsReadAhead(std::istream& in, ObsSiteLookup siteLookup, ReadMode mode)
    : rows(
          in,
          [obs = viewingRecord(), lookup = std::move(siteLookup)](
              const LineReader& lines, std::string_view line, Batch& batch) mutable {
              Row row;
              row.lineSize = line.size();
              const bool good = lines.overlong() ? obs.rejectLine() : obs.readLine(line);
              row.status = !good ? Bad : obs.isHeader ? Header : Good;
              if (row.status == Good) {
                  row.tagId = batch.keep(obs.tagIdView());
                  row.site = batch.keep(obs.siteView());
                  row.coils = batch.keep(obs.coilsView());
                  row.time = obs.time;
                  row.found = lookup.find(row.site, row.coils, row.time);
              }
              batch.rows.push_back(row);
          },
          mode) {}
