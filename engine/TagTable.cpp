#include "engine/TagTable.h"

#include <cassert>

TagTable::TagTable() : position(records.end()) {}

TagTable::~TagTable() = default;

void TagTable::addTag(const std::string& tagId, double releaseDate, const std::string& releaseSite,
                      const std::vector<std::string>& covariates) {
    TagRecord record;
    record.tagId = tagId;
    record.releaseSite = releaseSite;
    record.releaseDate = releaseDate;
    record.covariates = covariates;
    records.push_back(std::move(record)); // refused for a tag id already present
}

bool TagTable::find(const std::string& tagId) {
    if (position != records.end() && position->tagId == tagId)
        return true;
    const auto& byTagId = records.get<ByTagId>();
    position = records.project<0>(byTagId.find(tagId));
    return position != records.end();
}

void TagTable::addRecapture(const std::string& tagId, double date, const Site* site,
                            const std::string& riverKm) {
    if (!find(tagId))
        return;
    if (position->recaptureDate != -1 && !(date < position->recaptureDate))
        return;
    records.modify(position, [&](TagRecord& r) {
        r.recaptureDate = date;
        r.recaptureSite = site;
        r.recaptureRkm = riverKm;
    });
}

const TagRecord& TagTable::current() const {
    assert(position != records.end());
    return *position;
}

void TagTable::first() {
    position = records.begin();
}

bool TagTable::next() {
    if (position == records.end())
        return false;
    ++position;
    return position != records.end();
}

void TagTable::eraseCurrent() {
    if (position == records.end())
        return;
    records.erase(position);
    position = records.end();
}
