#pragma once
// A row of the tagging file: tag id, release date and site, the species, run and rearing
// letters ('A': not given, passes every filter) and the individual covariates.
#include "engine/ZDData.h"

#include <string>
#include <vector>

class ZDTag : public ZDData {
public:
    // Field numbers of the field map. The default map reads fields 1 to 7 from columns 0
    // to 6 and leaves field 0 on column 0, so only a map of the older layout reads the key.
    enum Field {
        ReleaseKeyField = 0,
        TagIdField = 1,
        ReleaseDateField = 2,
        ReleaseSiteField = 3,
        SpeciesField = 4,
        RunField = 5,
        RearTypeField = 6,
        CovariateField = 7 // this column and every later one
    };

    ZDTag();

    // The field map of the older tagging layout: release key, tag id, species, rear type,
    // then the covariates; no release date, site or run.
    void mapOlderLayout();

    bool parse() override;
    // Tag id, release date-time (1970-01-01 00:00:00 when there is none), release site, the
    // three letters and the covariates, separated by commas; read back, the row gives the
    // same covariates.
    void write(std::ostream& out) const override;

    int covariateCount() const { return static_cast<int>(covariates.size()); }

    std::string tagId;
    double releaseDate = -1; // Julian date-time; -1 when not given
    std::string releaseSite;
    char species = 'A';
    char run = 'A';
    char rearType = 'A';
    std::vector<std::string> covariates;
    std::string releaseKey;
    bool nullCovariate = false; // some covariate column is empty
};
