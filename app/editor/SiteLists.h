#pragma once
// What the Sites and Transportation pages of the configuration editor compute without
// widgets: the label by which a site is offered, the entries of the "Last survival site:"
// combo, and the river-km order of a site list. GUI thread; plain values, nothing owned.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class Site;

namespace SiteLists {

// The name, or for a long name the part before its first blank at or after position 30
// followed by "...", so that the site combos stay narrow.
QString siteLabel(const std::string& name);

// The entries that can close the survival fields: the juvenile entries with " (J)" (the
// first one left out for a site release), then the adult entries with " (A)", less the
// last of them; nothing when there are fewer than two.
QStringList lastFieldEntries(const QStringList& juvenile, const QStringList& adult,
                             bool siteRelease);

// The sites in river-km order of their starting kilometres: upstream first, or downstream
// first. Sites on other branches do not compare (std::sort needs a strict weak order):
// every two sites that compare come out in order, and among the others the given order
// decides.
std::vector<const Site*> byRiverKm(std::vector<const Site*> sites, bool downstreamFirst);

} // namespace SiteLists
