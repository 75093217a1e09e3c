#include "engine/TagTable.h"

#include <boost/functional/hash.hpp>

#include <cassert>
#include <cstring>

namespace {
const std::size_t byteBlockSize = std::size_t(1) << 22;

void putLength(char* to, std::uint32_t length) {
    std::memcpy(to, &length, sizeof length);
}

std::uint32_t takeLength(const char* from) {
    std::uint32_t length;
    std::memcpy(&length, from, sizeof length);
    return length;
}
} // namespace

TagTable::TagTable() = default;

TagTable::~TagTable() = default;

std::uint32_t TagTable::hashOf(std::string_view tagId) {
    const std::size_t h = boost::hash_range(tagId.begin(), tagId.end());
    // The index takes its low bits: spread every bit of the text's hash over them.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(h) * 0x9E3779B97F4A7C15ull) >>
                                      32);
}

std::size_t TagTable::slotOf(std::string_view tagId, std::uint32_t hash) const {
    const std::size_t mask = buckets.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = buckets[i];
        if (slot.entry == noEntry)
            return i;
        if (slot.hash == hash) {
            const Entry& e = entryAt(slot.entry);
            if (!e.erased && tagIdOf(e) == tagId)
                return i;
        }
    }
}

void TagTable::growIndex() {
    // Slots of erased records are dropped; the index doubles only when the live ones need it.
    std::size_t size = buckets.empty() ? 1024 : buckets.size();
    while ((live + 1) * 4 > size)
        size *= 2;
    std::vector<Slot> old(size, Slot{noEntry, 0});
    old.swap(buckets);
    used = 0;
    const std::size_t mask = buckets.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry == noEntry || entryAt(slot.entry).erased)
            continue;
        std::size_t i = slot.hash & mask;
        while (buckets[i].entry != noEntry)
            i = (i + 1) & mask;
        buckets[i] = slot;
        ++used;
    }
}

void TagTable::indexEntries() {
    std::size_t size = 1024;
    while ((live + 1) * 4 > size)
        size *= 2;
    buckets.assign(size, Slot{noEntry, 0});
    used = 0;
    const std::size_t mask = size - 1;
    for (std::size_t k = 0; k < count; ++k) {
        const Entry& e = entryAt(k);
        if (e.erased)
            continue;
        const std::uint32_t hash = hashOf(tagIdOf(e));
        std::size_t i = hash & mask;
        while (buckets[i].entry != noEntry)
            i = (i + 1) & mask;
        buckets[i] = Slot{static_cast<std::uint32_t>(k), hash};
        ++used;
    }
    indexed = true;
}

char* TagTable::storeBytes(std::size_t n) {
    if (n > freeByteCount) {
        const std::size_t size = n > byteBlockSize ? n : byteBlockSize;
        // Not zeroed: pages are touched only as the texts fill them.
        byteBlocks.emplace_back(new char[size]);
        freeBytes = byteBlocks.back().get();
        freeByteCount = size;
    }
    char* bytes = freeBytes;
    freeBytes += n;
    freeByteCount -= n;
    return bytes;
}

std::uint32_t TagTable::releaseSiteIndex(const std::string& site) {
    // Most rows name the release site of the row before.
    if (!releaseSites.empty() && releaseSites.back() == site)
        return static_cast<std::uint32_t>(releaseSites.size() - 1);
    const auto found = releaseSiteIndexes.find(site);
    if (found != releaseSiteIndexes.end())
        return found->second;
    const auto index = static_cast<std::uint32_t>(releaseSites.size());
    releaseSites.push_back(site);
    releaseSiteIndexes.emplace(site, index);
    return index;
}

void TagTable::addTag(const std::string& tagId, double releaseDate, const std::string& releaseSite,
                      const std::vector<std::string>& covariateTexts) {
    if (!indexed && count > 0) {
        // While the tag ids come in ascending order, as in a sorted tagging file, a repeated
        // id can only be the last one, and look-ups search the records themselves.
        const Entry& last = entryAt(count - 1);
        if (!last.erased && tagIdOf(last) == tagId)
            return; // a tag id already present keeps its first row
        if (!(tagIdOf(last) < tagId))
            indexEntries();
    }
    std::uint32_t hash = 0;
    std::size_t slot = 0;
    if (indexed) {
        if ((used + 1) * 2 > buckets.size())
            growIndex();
        hash = hashOf(tagId);
        slot = slotOf(tagId, hash);
        if (buckets[slot].entry != noEntry)
            return; // a tag id already present keeps its first row
    }

    std::size_t byteCount = tagId.size();
    for (const std::string& c : covariateTexts)
        byteCount += sizeof(std::uint32_t) + c.size();
    char* bytes = storeBytes(byteCount);
    std::memcpy(bytes, tagId.data(), tagId.size());
    char* to = bytes + tagId.size();
    for (const std::string& c : covariateTexts) {
        putLength(to, static_cast<std::uint32_t>(c.size()));
        std::memcpy(to + sizeof(std::uint32_t), c.data(), c.size());
        to += sizeof(std::uint32_t) + c.size();
    }

    if ((count >> blockBits) == blocks.size())
        blocks.emplace_back(new Entry[blockMask + 1]);
    Entry& e = entryAt(count);
    e.bytes = bytes;
    e.tagLength = static_cast<std::uint32_t>(tagId.size());
    e.covariateCount = static_cast<std::uint32_t>(covariateTexts.size());
    e.releaseSite = releaseSiteIndex(releaseSite);
    e.removal = -1;
    e.releaseDate = releaseDate;
    e.erased = false;
    if (indexed) {
        buckets[slot] = Slot{static_cast<std::uint32_t>(count), hash};
        ++used;
    }
    ++count;
    ++live;
}

bool TagTable::find(const std::string& tagId) {
    if (position != npos && tagIdOf(entryAt(position)) == tagId)
        return true;
    // In a tagging file sorted like the interrogation file the fish asked for is mostly a
    // few records after the one found last, which saves a random look into the index.
    for (std::size_t i = hint; i < count && i < hint + 4; ++i) {
        const Entry& e = entryAt(i);
        if (!e.erased && tagIdOf(e) == tagId) {
            position = i;
            hint = i + 1;
            return true;
        }
    }
    position = npos;
    if (!indexed) {
        // The records are in ascending order of tag id, each id at most once.
        std::size_t low = 0, high = count;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (tagIdOf(entryAt(middle)) < tagId)
                low = middle + 1;
            else
                high = middle;
        }
        if (low == count || entryAt(low).erased || tagIdOf(entryAt(low)) != tagId)
            return false;
        position = low;
        hint = position + 1;
        return true;
    }
    const Slot& slot = buckets[slotOf(tagId, hashOf(tagId))];
    if (slot.entry == noEntry)
        return false;
    position = slot.entry;
    hint = position + 1;
    return true;
}

void TagTable::addRecapture(const std::string& tagId, double date, const Site* site,
                            const std::string& riverKm) {
    if (!find(tagId))
        return;
    Entry& e = entryAt(position);
    if (e.removal >= 0) {
        Removal& kept = removals[static_cast<std::size_t>(e.removal)];
        if (kept.date != -1 && !(date < kept.date))
            return;
        kept = Removal{date, site, riverKm};
    } else {
        e.removal = static_cast<std::int32_t>(removals.size());
        removals.push_back(Removal{date, site, riverKm});
    }
    if (recordEntry == position)
        recordEntry = npos;
}

const TagTable::Entry& TagTable::currentEntry() const {
    assert(position != npos);
    return entryAt(position);
}

const std::string& TagTable::currentReleaseSite() const {
    return releaseSites[currentEntry().releaseSite];
}

double TagTable::currentReleaseDate() const {
    return currentEntry().releaseDate;
}

const std::vector<std::string>& TagTable::currentCovariates() const {
    if (covariatesEntry != position) {
        const Entry& e = currentEntry();
        covariates.resize(e.covariateCount);
        const char* from = e.bytes + e.tagLength;
        for (std::string& c : covariates) {
            const std::uint32_t length = takeLength(from);
            c.assign(from + sizeof(std::uint32_t), length);
            from += sizeof(std::uint32_t) + length;
        }
        covariatesEntry = position;
    }
    return covariates;
}

double TagTable::currentRecaptureDate() const {
    const Entry& e = currentEntry();
    return e.removal < 0 ? -1 : removals[static_cast<std::size_t>(e.removal)].date;
}

const Site* TagTable::currentRecaptureSite() const {
    const Entry& e = currentEntry();
    return e.removal < 0 ? nullptr : removals[static_cast<std::size_t>(e.removal)].site;
}

const std::string& TagTable::currentRecaptureRkm() const {
    static const std::string none;
    const Entry& e = currentEntry();
    return e.removal < 0 ? none : removals[static_cast<std::size_t>(e.removal)].riverKm;
}

const TagRecord& TagTable::current() const {
    if (recordEntry != position) {
        const Entry& e = currentEntry();
        record.tagId.assign(e.bytes, e.tagLength);
        record.releaseSite = currentReleaseSite();
        record.releaseDate = e.releaseDate;
        record.covariates = currentCovariates();
        record.recaptureDate = currentRecaptureDate();
        record.recaptureSite = currentRecaptureSite();
        record.recaptureRkm = currentRecaptureRkm();
        recordEntry = position;
    }
    return record;
}

void TagTable::first() {
    position = npos;
    for (std::size_t i = 0; i < count; ++i) {
        if (!entryAt(i).erased) {
            position = i;
            return;
        }
    }
}

bool TagTable::next() {
    if (position == npos)
        return false;
    for (std::size_t i = position + 1; i < count; ++i) {
        if (!entryAt(i).erased) {
            position = i;
            return true;
        }
    }
    position = npos;
    return false;
}

void TagTable::eraseCurrent() {
    if (position == npos)
        return;
    // The slot stays until the index is rebuilt; look-ups pass over erased records.
    entryAt(position).erased = true;
    --live;
    position = npos;
}
