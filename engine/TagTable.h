#pragma once
// The tagged fish of one run, one record per tag id, with a current position. The run
// processor looks each detected fish up and erases it when the fish is done; what is left
// are the tags without detections, which come out in tagging-file order.
//
// A release group has hundreds of thousands of fish, and a record of its own on the heap for
// each costs more time in allocation and page faults than the whole tagging file takes to
// read. So the records are compact entries in blocks, in tagging-file order, their texts in a
// byte store beside them. While the tag ids come in ascending order (a sorted tagging file)
// the records are searched themselves. Tagging files are mostly written in the order the
// fish were released, though, and then the records are found through a view of them sorted
// by tag id, made at the first look-up once the tagging file is in. The interrogation file
// asks for the fish in that same order, so a look-up mostly steps a place or two along the
// view, and the records of the fish a few places on are fetched from memory before they are
// asked for: the look-up costs what it costs with a sorted tagging file, where a hash index
// would miss the cache once or twice for every fish. The record at the current position is
// handed out as a TagRecord.
#include "engine/TagRecord.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Site;

class TagTable {
public:
    TagTable();
    ~TagTable();
    TagTable(const TagTable&) = delete;
    TagTable& operator=(const TagTable&) = delete;

    // Forgets every record, as a new table; the first blocks are kept for the next run's
    // records, so that a study of many small release groups does not take and give back its
    // memory (and have it zeroed again) for each.
    void clear();

    // The first row of a tag id wins; the current position stays.
    void addTag(const std::string& tagId, double releaseDate, const std::string& releaseSite,
                const std::vector<std::string>& covariates);
    // Moves the current position to the record of the tag id, or to the end; true when found.
    bool find(const std::string& tagId);
    // Keeps the event when the tag is known and it is the first or strictly earlier than
    // the one kept (of two on one date, the one read first stays). Moves the position.
    void addRecapture(const std::string& tagId, double date, const Site* site,
                      const std::string& riverKm);

    // The record at the current position, which must be a record. The reference stays valid
    // until the position moves or the table changes.
    const TagRecord& current() const;
    const std::string& currentReleaseSite() const;
    double currentReleaseDate() const;
    const std::vector<std::string>& currentCovariates() const;
    double currentRecaptureDate() const;
    const Site* currentRecaptureSite() const;
    const std::string& currentRecaptureRkm() const;

    int size() const;
    // The first record in tagging-file order (the end when empty).
    void first();
    // The following record; false at the end.
    bool next();
    // Removes the record at the current position, which then is the end.
    void eraseCurrent();

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t noEntry = 0xffffffffu;

    struct Entry {         // 32 bytes: the table's memory is mostly these
        const char* bytes; // the tag id, then each covariate as length and text
        double releaseDate;
        std::uint32_t tagLength;
        std::uint32_t covariateCount : 31;
        std::uint32_t erased : 1;
        std::uint32_t releaseSite; // index into releaseSites
        std::int32_t removal;      // index into removals; -1 when none is kept
    };
    struct Removal {
        double date;
        const Site* site;
        std::string riverKm;
    };
    // A tag id in the sorted view: the eight bytes after the head that all tag ids of the
    // table share, as a number that compares as they do (zero past the end), its length and
    // its record. 16 bytes: the view of a large table is a few megabytes, sorted quickly.
    struct Key {
        std::uint64_t bytes;
        std::uint32_t length;
        std::uint32_t entry;
    };
    struct MemoryDeleter {
        void operator()(void* memory) const;
    };
    template <typename T> using Memory = std::unique_ptr<T[], MemoryDeleter>;
    // Uninitialised memory, in huge pages when asked (and `bytes` is a multiple of 2 MB).
    static void* allocate(std::size_t bytes, bool hugePages);
    enum class Order {
        Ascending, // every tag id so far greater than the one before
        Unsorted,  // not ascending, the view not built yet (a repeated row may wait in it)
        Sorted     // the view holds every record
    };

    Entry& entryAt(std::size_t i) { return blocks[i >> blockBits][i & blockMask]; }
    const Entry& entryAt(std::size_t i) const { return blocks[i >> blockBits][i & blockMask]; }
    std::string_view tagIdOf(const Entry& e) const { return {e.bytes, e.tagLength}; }
    // The key of a tag id that begins with the shared head.
    Key keyOf(std::string_view tagId, std::size_t entry) const;
    // <0, 0 or >0 as the view's tag id `k` is before, equal to or after `tagId` (`key` its
    // Key); equal ids of two records are told apart by their order in the file.
    int compare(const Key& k, const Key& key, std::string_view tagId) const;
    bool before(const Key& a, const Key& b) const;
    // The view position of the tag id's record, or npos; searching from `hint` on first.
    std::size_t viewPosition(std::string_view tagId) const;
    // Sorts the records by tag id into the view, dropping the later rows of a repeated tag
    // id; from then on every look-up goes through it. Const: size() may need it.
    void sortEntries() const;
    void settle() const {
        if (order == Order::Unsorted)
            sortEntries();
    }
    char* storeBytes(std::size_t count);
    std::uint32_t releaseSiteIndex(const std::string& site);
    const Entry& currentEntry() const;

    // Blocks of 4 MB, whose pages are touched only as they fill: each block is one mapping,
    // and freeing a mapping costs the more the more of them a table holds. The blocks after
    // the first are in huge pages (the texts' blocks too), so that records read out of
    // order do not each miss the address cache.
    static constexpr int blockBits = 17;
    static constexpr std::size_t blockMask = (std::size_t(1) << blockBits) - 1;
    std::vector<Memory<Entry>> blocks;
    std::size_t count = 0;        // entries, erased ones included
    mutable std::size_t live = 0; // entries not erased

    std::vector<Memory<char>> byteBlocks;
    std::size_t firstByteBlockSize = 0;
    char* freeBytes = nullptr;
    std::size_t freeByteCount = 0;

    mutable Order order = Order::Ascending;
    mutable Memory<Key> view; // the records in ascending order of tag id
    mutable std::size_t viewCount = 0;
    std::size_t headLength = 0; // bytes that every tag id added begins with, as the first
    std::size_t longestTag = 0;
    std::vector<std::string> releaseSites;
    std::unordered_map<std::string, std::uint32_t> releaseSiteIndexes;
    std::vector<Removal> removals;

    std::size_t position = npos;  // entry index in file order, or npos at the end
    mutable std::size_t hint = 0; // the entry (or view position) after the one found last
    // View places before these have had their records, and their texts, fetched ahead.
    mutable std::size_t recordsFetched = 0;
    mutable std::size_t textsFetched = 0;

    // The record at the position as handed out; filled on demand.
    mutable TagRecord record;
    mutable std::size_t recordEntry = npos;
    mutable std::vector<std::string> covariates;
    mutable std::size_t covariatesEntry = npos;
};
