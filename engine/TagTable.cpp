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

// Eight bytes as a number that orders as they do, the first the most significant.
std::uint64_t bigEndian(const unsigned char* from) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::uint64_t w;
    std::memcpy(&w, from, sizeof w);
    return __builtin_bswap64(w);
#else
    std::uint64_t w = 0;
    for (int i = 0; i < 8; ++i)
        w = (w << 8) | from[i];
    return w;
#endif
}

// How far ahead of the fish found last the records are fetched: about as many fish as the
// interrogation file takes a few microseconds to get to.
const std::size_t fetchAhead = 8;

// Sorts keys by their `bytes`, most significant byte first, in place: each byte deals the
// keys into their buckets by swaps, and a bucket is sorted on by the next byte. Small
// buckets, and keys whose bytes are all equal, are left to std::sort with `less`, which
// orders by the bytes first. No memory is taken: a fresh buffer as large as the keys costs
// more in page faults than the sort saves.
template <typename Key, typename Less> void radixSort(Key* begin, Key* end, int shift, Less less) {
    const auto digit = [&shift](const Key& k) {
        return static_cast<unsigned>(k.bytes >> shift) & 0xffu;
    };
    while (end - begin > 64 && shift >= 0) {
        std::size_t counts[256] = {};
        for (const Key* k = begin; k != end; ++k)
            ++counts[digit(*k)];
        if (counts[digit(*begin)] == static_cast<std::size_t>(end - begin)) {
            shift -= 8; // one byte for all: on to the next
            continue;
        }
        Key* heads[256];
        Key* ends[256];
        Key* at = begin;
        for (int b = 0; b < 256; ++b) {
            heads[b] = at;
            at += counts[b];
            ends[b] = at;
        }
        for (unsigned b = 0; b < 256; ++b) {
            while (heads[b] < ends[b]) {
                Key k = *heads[b];
                for (unsigned d = digit(k); d != b; d = digit(k))
                    std::swap(k, *heads[d]++);
                *heads[b]++ = k;
            }
        }
        Key* from = begin;
        for (int b = 0; b < 256; ++b) {
            if (ends[b] - from > 1)
                radixSort(from, ends[b], shift - 8, less);
            from = ends[b];
        }
        return;
    }
    std::sort(begin, end, less);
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

void TagTable::clear() {
    if (blocks.size() > 1)
        blocks.resize(1);
    count = 0;
    live = 0;
    if (byteBlocks.size() > 1)
        byteBlocks.resize(1);
    freeBytes = byteBlocks.empty() ? nullptr : byteBlocks.front().get();
    freeByteCount = byteBlocks.empty() ? 0 : firstByteBlockSize;
    order = Order::Ascending;
    view.reset();
    viewCount = 0;
    headLength = 0;
    longestTag = 0;
    releaseSites.clear();
    releaseSiteIndexes.clear();
    removals.clear();
    position = npos;
    hint = 0;
    recordsFetched = 0;
    textsFetched = 0;
    recordEntry = npos;
    covariatesEntry = npos;
}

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

TagTable::Key TagTable::keyOf(std::string_view tagId, std::size_t entry) const {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, tagId.data() + headLength,
                std::min(tagId.size() - headLength, sizeof bytes));
    return Key{bigEndian(bytes), static_cast<std::uint32_t>(tagId.size()),
               static_cast<std::uint32_t>(entry)};
}

int TagTable::compare(const Key& k, const Key& key, std::string_view tagId) const {
    if (k.bytes != key.bytes)
        return k.bytes < key.bytes ? -1 : 1;
    // Equal so far. Within the bytes held the shorter text is a head of the longer.
    const std::size_t held = headLength + 8;
    if (k.length <= held && key.length <= held)
        return k.length == key.length ? 0 : k.length < key.length ? -1 : 1;
    return tagIdOf(entryAt(k.entry)).compare(tagId);
}

bool TagTable::before(const Key& a, const Key& b) const {
    if (a.bytes != b.bytes)
        return a.bytes < b.bytes;
    // Only texts longer than the bytes held are read: the sort touches no record otherwise.
    const std::size_t held = headLength + 8;
    if (a.length <= held && b.length <= held)
        return a.length != b.length ? a.length < b.length : a.entry < b.entry;
    const int order = tagIdOf(entryAt(a.entry)).compare(tagIdOf(entryAt(b.entry)));
    return order != 0 ? order < 0 : a.entry < b.entry;
}

void TagTable::sortEntries() const {
    // Plain pages: the look-ups read the view mostly in order, and a huge page takes
    // several times longer to fault in than the plain pages it would hold.
    const std::size_t bytes = std::max<std::size_t>(live, 1) * sizeof(Key);
    view.reset(static_cast<Key*>(allocate(bytes, false)));
    viewCount = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Entry& e = entryAt(k);
        if (!e.erased)
            view[viewCount++] = keyOf(tagIdOf(e), k);
    }
    Key* const end = view.get() + viewCount;
    if (longestTag <= headLength + 8) {
        // The keys hold every tag id whole (mostly so): no record is read.
        radixSort(view.get(), end, 56, [](const Key& a, const Key& b) {
            if (a.bytes != b.bytes)
                return a.bytes < b.bytes;
            return a.length != b.length ? a.length < b.length : a.entry < b.entry;
        });
    } else {
        std::sort(view.get(), end, [this](const Key& a, const Key& b) { return before(a, b); });
    }
    // The rows of a repeated tag id are side by side, the first row first: it wins. The
    // keys tell most ids apart without their records.
    const std::size_t held = headLength + 8;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < viewCount; ++i) {
        const Key& k = view[i];
        const Key* last = kept > 0 ? &view[kept - 1] : nullptr;
        if (last && last->bytes == k.bytes && last->length == k.length &&
            (k.length <= held || tagIdOf(entryAt(last->entry)) == tagIdOf(entryAt(k.entry)))) {
            const_cast<Entry&>(entryAt(k.entry)).erased = true;
            --live;
            continue;
        }
        view[kept++] = k;
    }
    viewCount = kept;
    hint = 0;
    recordsFetched = textsFetched = 0;
    order = Order::Sorted;
}

std::size_t TagTable::viewPosition(std::string_view tagId) const {
    if (viewCount == 0 || tagId.size() < headLength ||
        std::memcmp(tagId.data(), entryAt(view[0].entry).bytes, headLength) != 0)
        return npos;
    const Key key = keyOf(tagId, 0);
    const auto less = [&](const Key& k, int) { return compare(k, key, tagId) < 0; };
    Key* const begin = view.get();
    Key* const end = begin + viewCount;
    Key* found;
    if (hint < viewCount && compare(view[hint], key, tagId) <= 0) {
        // The interrogation file is sorted too: the fish asked for is mostly a place or two
        // after the one found last.
        found = begin + hint;
        Key* const near = std::min(found + fetchAhead, end);
        while (found < near && compare(*found, key, tagId) < 0)
            ++found;
        if (found == near)
            found = std::lower_bound(near, end, 0, less);
    } else {
        found = std::lower_bound(begin, begin + std::min(hint, viewCount), 0, less);
    }
    if (found == end || compare(*found, key, tagId) != 0 || entryAt(found->entry).erased)
        return npos;
    return static_cast<std::size_t>(found - begin);
}

char* TagTable::storeBytes(std::size_t n) {
    if (n > freeByteCount) {
        const std::size_t size = n > byteBlockSize ? n : byteBlockSize;
        // Not zeroed: pages are touched only as the texts fill them. A table past its first
        // block is large, and its records are read in any order: huge pages.
        byteBlocks.emplace_back(static_cast<char*>(allocate(size, !byteBlocks.empty())));
        if (byteBlocks.size() == 1)
            firstByteBlockSize = size;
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
            order = Order::Unsorted;
    } else if (order == Order::Sorted) {
        // Tags added after the first look-up (not done by a run): the view is made again
        // at the next one.
        if (viewPosition(tagId) != npos)
            return; // a tag id already present keeps its first row
        order = Order::Unsorted;
    }

    longestTag = std::max(longestTag, tagId.size());
    if (count == 0) {
        headLength = tagId.size();
    } else {
        const char* first = entryAt(0).bytes;
        std::size_t same = 0;
        while (same < headLength && same < tagId.size() && first[same] == tagId[same])
            ++same;
        headLength = same;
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
    if (order == Order::Sorted) {
        const std::size_t i = viewPosition(tagId);
        if (i == npos)
            return false;
        position = view[i].entry;
        hint = i + 1;
        // The fish that come next in the interrogation file: their records, and a little
        // later their texts, are on their way when they are asked for. Every place up to
        // there is fetched, those of fish without detections too, which no look-up lands
        // on: a text fetched for a record that is not yet in would wait for it.
        const std::size_t records = std::min(i + 1 + fetchAhead, viewCount);
        for (recordsFetched = std::max(recordsFetched, i + 1); recordsFetched < records;
             ++recordsFetched)
            prefetch(&entryAt(view[recordsFetched].entry));
        const std::size_t texts = std::min(i + 1 + fetchAhead / 2, viewCount);
        for (textsFetched = std::max(textsFetched, i + 1); textsFetched < texts; ++textsFetched)
            prefetch(entryAt(view[textsFetched].entry).bytes);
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
    // The record stays in the view; look-ups pass over erased records.
    entryAt(position).erased = true;
    --live;
    position = npos;
}
