#pragma once
// How many rows the tag tracker's page shows, without widgets: each list or table of the
// page shows at most trackerRowsPerList of its matching lines (or events), and the whole
// page at most trackerRowsPerPage; the page says how many matched and how many it shows.
// GUI thread; the tracker page holds one budget per tracking request.
#include <algorithm>
#include <cstddef>

constexpr std::size_t trackerRowsPerList = 300;
constexpr std::size_t trackerRowsPerPage = 1500;

class TrackerRowBudget {
public:
    // The rows the next list may show at most, from what the page has left.
    std::size_t keep() const { return std::min(trackerRowsPerList, left); }
    // How many of `matched` rows, `available` of them at hand, the next list shows; they
    // are taken from what the page has left.
    std::size_t take(long long matched, std::size_t available) {
        const std::size_t shown =
            std::min({static_cast<std::size_t>(std::max(matched, 0LL)), available, keep()});
        left -= shown;
        return shown;
    }

private:
    std::size_t left = trackerRowsPerPage;
};
