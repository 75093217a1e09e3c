#include "app/editor/SiteLists.h"

#include "config/Site.h"

#include <algorithm>

namespace SiteLists {

QString siteLabel(const std::string& name) {
    const std::string::size_type blank = name.find(' ', 30);
    const std::string label = blank == std::string::npos ? name : name.substr(0, blank) + "...";
    return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

QStringList lastFieldEntries(const QStringList& juvenile, const QStringList& adult,
                             bool siteRelease) {
    QStringList entries;
    for (int i = siteRelease ? 1 : 0; i < juvenile.size(); ++i)
        entries << juvenile[i] + " (J)";
    for (const QString& entry : adult)
        entries << entry + " (A)";
    if (entries.size() < 2)
        return {};
    entries.removeLast();
    return entries;
}

std::vector<const Site*> byRiverKm(std::vector<const Site*> sites, bool downstreamFirst) {
    // a goes before b when it lies on the chosen side of b.
    const auto before = [downstreamFirst](const Site* a, const Site* b) {
        return downstreamFirst ? a->isDownstreamOf(b, true) : b->isDownstreamOf(a, true);
    };
    // Each place takes the first remaining site that no other remaining site must precede.
    // Sites on two branches (a Snake site and an upper-Columbia one) do not compare, so a
    // neighbour-swapping sort would stop at them and leave sites of one branch out of order.
    std::vector<const Site*> sorted;
    sorted.reserve(sites.size());
    while (!sites.empty()) {
        auto next = std::find_if(sites.begin(), sites.end(), [&](const Site* candidate) {
            return std::none_of(sites.begin(), sites.end(), [&](const Site* other) {
                return other != candidate && before(other, candidate);
            });
        });
        // River kms that contradict each other (no site is first): keep the given order.
        if (next == sites.end())
            next = sites.begin();
        sorted.push_back(*next);
        sites.erase(next);
    }
    return sorted;
}

} // namespace SiteLists
