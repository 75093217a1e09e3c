#include "engine/TagTable.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
const std::size_t byteBlockSize = std::size_t(1) << 22;
const std::size_t hugePage = std::size_t(1) << 21;

void putLength(char* to, std::uint32_t length) {
    std::memcpy(to, &length, sizeof length);
}

std::uint32_t takeLength(const char* from) {
    std::uint32_t length;
    std::memcpy(&length, from, sizeof length);
    return length;
}

std::uint64_t word(const char* from, std::size_t n) {
    std::uint64_t w = 0;
    std::memcpy(&w, from, n);
    return w;
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

void prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}
} // namespace

TagTable::TagTable() = default;

TagTable::~TagTable() = default;

void TagTable::MemoryDeleter::operator()(void* memory) const {
    std::free(memory);
}

void* TagTable::allocate(std::size_t bytes, bool hugePages) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    hugePages = hugePages && bytes % hugePage == 0;
    void* memory = hugePages ? std::aligned_alloc(hugePage, bytes) : std::malloc(bytes);
    if (memory && hugePages)
        madvise(memory, bytes, MADV_HUGEPAGE);
#else
    (void)hugePages;
    void* memory = std::malloc(bytes);
#endif
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

std::uint64_t TagTable::hashOf(std::string_view tagId) {
    // Eight bytes at a time: a tag id is mostly fourteen characters, two words.
    const char* p = tagId.data();
    std::size_t n = tagId.size();
    std::uint64_t h = 0x9E3779B97F4A7C15ull * (n + 1);
    for (; n >= 8; n -= 8, p += 8)
        h = mix(h ^ word(p, 8));
    if (n > 0)
        h = mix(h ^ word(p, n));
    return h;
}

std::uint32_t TagTable::checkOf(std::uint64_t hash, std::size_t length) {
    // The slot index takes the low bits of the hash; the fingerprint its high ones.
    const std::uint32_t fingerprint = static_cast<std::uint32_t>(hash >> 40) << 8;
    return fingerprint | static_cast<std::uint32_t>(length < 255 ? length : 255);
}

std::size_t TagTable::slotOf(std::string_view tagId, std::uint64_t hash) const {
    const std::size_t mask = slotCount - 1;
    const std::uint32_t check = checkOf(hash, tagId.size());
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slotArray[i];
        if (slot.entry == noEntry)
            return i;
        if (slot.check == check) {
            // The record is read next (and tells whether it is erased): fetch it while the
            // text is compared.
            const Entry& e = entryAt(slot.entry);
            prefetch(&e);
            // The check holds the length up to 254; a longer one is the record's.
            if ((tagId.size() < 255 || e.tagLength == tagId.size()) &&
                std::memcmp(slot.bytes, tagId.data(), tagId.size()) == 0 && !e.erased)
                return i;
        }
    }
}

void TagTable::resetIndex(std::size_t minimum) const {
    std::size_t n = 1024;
    while (n < minimum)
        n *= 2;
    // A large index in huge pages: its look-ups land anywhere in it, and with small pages
    // nearly each one would also miss the address cache.
    const std::size_t bytes = n * sizeof(Slot);
    void* memory = allocate(bytes, bytes >= hugePage);
    Slot* fresh = static_cast<Slot*>(memory);
    for (std::size_t i = 0; i < n; ++i)
        fresh[i] = Slot{noEntry, 0, nullptr};
    slotArray.reset(fresh);
    slotCount = n;
    used = 0;
}

void TagTable::growIndex() {
    // Slots of erased records are dropped; the index doubles only when the live ones need it.
    Memory<Slot> old = std::move(slotArray);
    const std::size_t oldCount = slotCount;
    resetIndex(std::max(oldCount, (live + 1) * 4));
    const std::size_t mask = slotCount - 1;
    for (std::size_t k = 0; k < oldCount; ++k) {
        const Slot& slot = old[k];
        if (slot.entry == noEntry || entryAt(slot.entry).erased)
            continue;
        std::size_t i = hashOf(tagIdOf(entryAt(slot.entry))) & mask;
        while (slotArray[i].entry != noEntry)
            i = (i + 1) & mask;
        slotArray[i] = slot;
        ++used;
    }
}

void TagTable::indexEntries() const {
    resetIndex((live + 1) * 2);
    const std::size_t mask = slotCount - 1;
    // The slots are looked at some records ahead, so that several of them are on their way
    // from memory at once.
    constexpr std::size_t ahead = 16;
    std::uint64_t hashes[ahead];
    for (std::size_t k = 0; k < count && k < ahead; ++k) {
        hashes[k] = hashOf(tagIdOf(entryAt(k)));
        prefetch(&slotArray[hashes[k] & mask]);
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint64_t hash = hashes[k % ahead];
        if (k + ahead < count) {
            const std::uint64_t later = hashOf(tagIdOf(entryAt(k + ahead)));
            hashes[k % ahead] = later;
            prefetch(&slotArray[later & mask]);
        }
        Entry& e = const_cast<Entry&>(entryAt(k));
        if (e.erased)
            continue;
        const std::size_t i = slotOf(tagIdOf(e), hash);
        if (slotArray[i].entry != noEntry) {
            // A later row of a tag id already present: the first row wins.
            e.erased = true;
            --live;
            continue;
        }
        slotArray[i] = Slot{static_cast<std::uint32_t>(k), checkOf(hash, e.tagLength), e.bytes};
        ++used;
    }
    order = Order::Indexed;
}

char* TagTable::storeBytes(std::size_t n) {
    if (n > freeByteCount) {
        const std::size_t size = n > byteBlockSize ? n : byteBlockSize;
        // Not zeroed: pages are touched only as the texts fill them. A table past its first
        // block is large, and its records are read in any order: huge pages.
        byteBlocks.emplace_back(static_cast<char*>(allocate(size, !byteBlocks.empty())));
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
    if (order == Order::Ascending && count > 0) {
        // While the tag ids come in ascending order, as in a sorted tagging file, a repeated
        // id can only be the last one, and look-ups search the records themselves.
        const Entry& last = entryAt(count - 1);
        if (!last.erased && tagIdOf(last) == tagId)
            return; // a tag id already present keeps its first row
        if (!(tagIdOf(last) < tagId))
            order = Order::Unindexed;
    }
    std::uint64_t hash = 0;
    std::size_t slot = 0;
    if (order == Order::Indexed) {
        if ((used + 1) * 2 > slotCount)
            growIndex();
        hash = hashOf(tagId);
        slot = slotOf(tagId, hash);
        if (slotArray[slot].entry != noEntry)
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

    if ((count >> blockBits) == blocks.size()) {
        Entry* block =
            static_cast<Entry*>(allocate(sizeof(Entry) * (blockMask + 1), !blocks.empty()));
        std::uninitialized_default_construct_n(block, blockMask + 1); // nothing is written
        blocks.emplace_back(block);
    }
    Entry& e = entryAt(count);
    e.bytes = bytes;
    e.tagLength = static_cast<std::uint32_t>(tagId.size());
    e.covariateCount = static_cast<std::uint32_t>(covariateTexts.size());
    e.releaseSite = releaseSiteIndex(releaseSite);
    e.removal = -1;
    e.releaseDate = releaseDate;
    e.erased = false;
    if (order == Order::Indexed) {
        slotArray[slot] =
            Slot{static_cast<std::uint32_t>(count), checkOf(hash, tagId.size()), bytes};
        ++used;
    }
    ++count;
    ++live;
}

int TagTable::size() const {
    settle();
    return static_cast<int>(live);
}

bool TagTable::find(const std::string& tagId) {
    if (position != npos && tagIdOf(entryAt(position)) == tagId)
        return true;
    settle();
    position = npos;
    if (order == Order::Indexed) {
        const std::size_t i = slotOf(tagId, hashOf(tagId));
        if (slotArray[i].entry == noEntry)
            return false;
        position = slotArray[i].entry;
        return true;
    }
    // The records are in ascending order of tag id, each id at most once. The interrogation
    // file is sorted too, so the fish asked for is mostly a few records after the one found
    // last.
    for (std::size_t i = hint; i < count && i < hint + 4; ++i) {
        const Entry& e = entryAt(i);
        if (!e.erased && tagIdOf(e) == tagId) {
            position = i;
            hint = i + 1;
            return true;
        }
    }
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
    settle();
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
