#pragma once
// The tagged fish of one run, one record per tag id, with a current position. The run
// processor looks each detected fish up and erases it when the fish is done; what is left
// are the tags without detections, which come out in tagging-file order.
#include "engine/TagRecord.h"

#include <boost/functional/hash.hpp>
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

#include <string>
#include <vector>

class Site;

class TagTable {
public:
    TagTable();
    ~TagTable();
    TagTable(const TagTable&) = delete;
    TagTable& operator=(const TagTable&) = delete;

    // The first row of a tag id wins; the current position stays.
    void addTag(const std::string& tagId, double releaseDate, const std::string& releaseSite,
                const std::vector<std::string>& covariates);
    // Moves the current position to the record of the tag id, or to the end; true when found.
    bool find(const std::string& tagId);
    // Keeps the event when the tag is known and it is the first or strictly earlier than
    // the one kept (of two on one date, the one read first stays). Moves the position.
    void addRecapture(const std::string& tagId, double date, const Site* site,
                      const std::string& riverKm);

    // The record at the current position, which must be a record.
    const TagRecord& current() const;
    const std::string& currentReleaseSite() const { return current().releaseSite; }
    double currentReleaseDate() const { return current().releaseDate; }
    const std::vector<std::string>& currentCovariates() const { return current().covariates; }
    double currentRecaptureDate() const { return current().recaptureDate; }
    const Site* currentRecaptureSite() const { return current().recaptureSite; }
    const std::string& currentRecaptureRkm() const { return current().recaptureRkm; }

    int size() const { return static_cast<int>(records.size()); }
    // The first record in tagging-file order (the end when empty).
    void first();
    // The following record; false at the end.
    bool next();
    // Removes the record at the current position, which then is the end.
    void eraseCurrent();

private:
    struct ByTagId {};
    using Records = boost::multi_index_container<
        TagRecord, boost::multi_index::indexed_by<
                       boost::multi_index::sequenced<>,
                       boost::multi_index::hashed_unique<
                           boost::multi_index::tag<ByTagId>,
                           boost::multi_index::member<TagRecord, std::string, &TagRecord::tagId>,
                           boost::hash<std::string>>>>;

    Records records;
    Records::iterator position; // in file order
};
