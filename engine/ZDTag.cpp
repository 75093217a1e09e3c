/*
 * Parses a tag row into tag id, release date and site, three letters and trailing covariates, and
 * writes it back as comma text; mapOlderLayout remaps the columns for the older layout.
 */
#include "engine/ZDTag.h"

#include "config/DateTime.h"
#include "config/TextHelpers.h"

#include <ostream>

ZDTag::ZDTag() : ZDData(8) {
    // Default layout: each field from TagIdField to CovariateField reads the column one below its
    // enum value, and the release key column 0.
    for (int f = TagIdField; f <= CovariateField; ++f)
        fieldMap[f] = f - 1;
    fieldMap[ReleaseKeyField] = 0;
}

namespace {
// A letter column of blanks only gives no letter, as an empty one does.
void takeLetter(std::string_view value, char& letter) {
    const char c = charFromString(value);
    if (c != '\0')
        letter = c;
}
} // namespace

void ZDTag::mapOlderLayout() {
    fieldMap[ReleaseKeyField] = 0;
    fieldMap[TagIdField] = 1;
    // Unmapped fields get -1, which no column index equals, so they are never read.
    fieldMap[ReleaseDateField] = -1;
    fieldMap[ReleaseSiteField] = -1;
    fieldMap[SpeciesField] = 2;
    fieldMap[RunField] = -1;
    fieldMap[RearTypeField] = 3;
    fieldMap[CovariateField] = 4;
}

bool ZDTag::parse() {
    releaseDate = -1;
    // A letter column that is absent, empty or blank leaves 'A'.
    species = run = rearType = 'A';
    releaseSite.clear();
    covariates.clear();
    nullCovariate = false;
    tagId.clear();
    releaseKey.clear();
    if (tokens.empty())
        return true;

    const int covariateColumn = fieldMap[CovariateField];
    bool tagIdRead = false;
    for (std::size_t column = 0; column < tokens.size(); ++column) {
        const int i = static_cast<int>(column);
        const std::string_view v = tokens[column];
        if (i == fieldMap[TagIdField]) {
            if (!isTagId(v))
                return false;
            tagId = v;
            tagIdRead = true;
        } else if (i == fieldMap[ReleaseDateField]) {
            // An empty date leaves -1; a date that does not parse rejects the row.
            if (!v.empty()) {
                releaseDate = julianDateTimeOf(v);
                if (releaseDate == -1)
                    return false;
            }
        } else if (i == fieldMap[ReleaseSiteField]) {
            if (!v.empty())
                releaseSite = v;
        } else if (i == fieldMap[SpeciesField]) {
            takeLetter(v, species);
        } else if (i == fieldMap[RunField]) {
            takeLetter(v, run);
        } else if (i == fieldMap[RearTypeField]) {
            takeLetter(v, rearType);
        } else if (covariateColumn >= 0 && i >= covariateColumn) {
            // Every column from the covariate column on is one covariate, kept even when empty and
            // then flagged by nullCovariate.
            covariates.emplace_back(v);
            if (v.empty())
                nullCovariate = true;
        } else if (i == fieldMap[ReleaseKeyField]) {
            if (v.empty())
                return false;
            releaseKey = v;
        }
    }
    // A row whose tag-id column is missing names no fish.
    return tagIdRead;
}

void ZDTag::write(std::ostream& out) const {
    // A row without a release date writes the epoch date instead.
    const DateTime release = releaseDate == -1 ? DateTime::epoch() : DateTime(releaseDate);
    out << tagId << ',' << release << ',' << releaseSite << ',' << species << ',' << run << ','
        << rearType;
    for (const std::string& covariate : covariates)
        out << ',' << covariate;
}
