#include "results/EarliestEvents.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Julian dates are finite; one that is not sorts last, so that the order stays strict.
double sortKey(double date) {
    return std::isnan(date) ? std::numeric_limits<double>::infinity() : date;
}
} // namespace

void EarliestEvents::add(TrackerEvent event) {
    ++added;
    if (keep == 0)
        return;
    kept.emplace_back(added, std::move(event));
    // Cut back whenever twice the kept number have gathered: each event is sorted about
    // once, and no more than 2 * keep are ever held.
    if (kept.size() >= 2 * keep)
        cut();
}

void EarliestEvents::cut() {
    auto earlier = [](const std::pair<long long, TrackerEvent>& a,
                      const std::pair<long long, TrackerEvent>& b) {
        const double da = sortKey(a.second.date);
        const double db = sortKey(b.second.date);
        return da < db || (da == db && a.first < b.first);
    };
    if (kept.size() > keep) {
        std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(keep), kept.end(),
                         earlier);
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(keep), kept.end());
    }
    std::sort(kept.begin(), kept.end(), earlier);
}

std::vector<TrackerEvent> EarliestEvents::take() {
    cut();
    std::vector<TrackerEvent> events;
    events.reserve(kept.size());
    for (auto& item : kept)
        events.push_back(std::move(item.second));
    kept.clear();
    return events;
}
