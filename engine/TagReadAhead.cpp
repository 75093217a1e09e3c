/*
 * Builds the tagging-file reader: one ZDTag lives in the line callback given to ReadAhead, and
 * each line fills the next row of the batch. Its size is kept for every line, and the tag fields
 * only for good rows.
 */
#include "engine/TagReadAhead.h"

#include "config/LineReader.h"
#include "engine/ZDTag.h"

#include <utility>

TagReadAhead::TagReadAhead(std::istream& in, ReadMode mode)
    : rows(
          in,
          [tag = ZDTag()](const LineReader& lines, std::string_view line, Batch& batch) mutable {
              Row& row = batch.add();
              row.lineSize = line.size();
              if (lines.overlong()) {
                  tag.rejectLine();
                  row.good = false;
                  return;
              }
              // A header row is marked not good just as a bad row is, so a reader of the rows
              // cannot tell the two apart.
              row.good = tag.readLine(line) && !tag.isHeader;
              if (!row.good)
                  return;
              // Swapped, not copied: the record clears and fills its texts anew for every line.
              std::swap(row.tagId, tag.tagId);
              row.releaseDate = tag.releaseDate;
              std::swap(row.releaseSite, tag.releaseSite);
              row.species = tag.species;
              row.run = tag.run;
              row.rearType = tag.rearType;
              std::swap(row.covariates, tag.covariates);
          },
          mode) {}
