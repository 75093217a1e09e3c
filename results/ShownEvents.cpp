#include "results/ShownEvents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {
// Julian dates are finite; one that is not sorts last, so that the order stays strict.
double sortKey(double date) {
    return std::isnan(date) ? std::numeric_limits<double>::infinity() : date;
}

template <class Item> bool earlier(const Item& a, const Item& b) {
    const double da = sortKey(a.event.date);
    const double db = sortKey(b.event.date);
    return da < db || (da == db && a.order < b.order);
}
} // namespace

void ShownEvents::add(TrackerEvent event) {
    ++added;
    if (keep == 0)
        return;
    Item item{added, std::move(event)};
    const auto at = spanOfSite.find(item.event.site);
    if (at == spanOfSite.end()) {
        spanOfSite.emplace(item.event.site, spans.size());
        spans.push_back({item, item});
        if (spans.size() > 2 * keep)
            cutSpans();
    } else {
        Span& span = spans[at->second];
        if (earlier(item, span.first))
            span.first = item;
        if (earlier(span.last, item))
            span.last = item;
    }
    earliest.push_back(std::move(item));
    // Cut back whenever twice the kept number have gathered: each event is sorted about
    // once, and no more than 2 * keep are ever held.
    if (earliest.size() >= 2 * keep)
        cut();
}

void ShownEvents::cut() {
    auto byDate = [](const Item& a, const Item& b) { return earlier(a, b); };
    if (earliest.size() > keep) {
        std::nth_element(earliest.begin(), earliest.begin() + static_cast<std::ptrdiff_t>(keep),
                         earliest.end(), byDate);
        earliest.erase(earliest.begin() + static_cast<std::ptrdiff_t>(keep), earliest.end());
    }
    std::sort(earliest.begin(), earliest.end(), byDate);
}

void ShownEvents::cutSpans() {
    // With as many sites as rows only the sites' first events are shown, and only those of
    // the earliest sites: a site dropped here has `keep` sites before it, and should it come
    // again its later events rank behind them all the more.
    std::nth_element(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(keep), spans.end(),
                     [](const Span& a, const Span& b) { return earlier(a.first, b.first); });
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(keep), spans.end());
    spanOfSite.clear();
    for (std::size_t i = 0; i < spans.size(); ++i)
        spanOfSite.emplace(spans[i].first.event.site, i);
}

std::vector<TrackerEvent> ShownEvents::take() {
    cut();
    std::vector<Item> chosen;
    std::set<long long> taken;
    auto choose = [&](const Item& item) {
        if (chosen.size() < keep && taken.insert(item.order).second)
            chosen.push_back(item);
    };
    if (static_cast<long long>(earliest.size()) < added) {
        // Not all fit: the sites' first events by date, then their last ones.
        std::vector<Item> firsts, lasts;
        for (const Span& span : spans) {
            firsts.push_back(span.first);
            lasts.push_back(span.last);
        }
        auto byDate = [](const Item& a, const Item& b) { return earlier(a, b); };
        std::sort(firsts.begin(), firsts.end(), byDate);
        std::sort(lasts.begin(), lasts.end(), byDate);
        for (const Item& item : firsts)
            choose(item);
        for (const Item& item : lasts)
            choose(item);
    }
    for (const Item& item : earliest)
        choose(item);
    std::sort(chosen.begin(), chosen.end(),
              [](const Item& a, const Item& b) { return earlier(a, b); });
    std::vector<TrackerEvent> events;
    events.reserve(chosen.size());
    for (Item& item : chosen)
        events.push_back(std::move(item.event));
    earliest.clear();
    spans.clear();
    spanOfSite.clear();
    return events;
}
