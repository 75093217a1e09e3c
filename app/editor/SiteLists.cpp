#include "app/editor/SiteLists.h"

#include "config/Site.h"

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
    for (std::size_t i = 1; i < sites.size(); ++i)
        for (std::size_t j = i; j > 0 && before(sites[j], sites[j - 1]); --j)
            std::swap(sites[j], sites[j - 1]);
    return sites;
}

} // namespace SiteLists
