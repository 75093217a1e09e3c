/*
 * Caches the answers of ObsSite::findDetector for up to 16 sites, each holding up to 8 answers
 * keyed by coil text. An entry's answers stay valid while the look-up time stays within its span.
 * keyOf packs short coil texts so that most matches compare a single integer. startSpan works out
 * the span and clears the answers. find tries the entry of the last look-up first, and replaces
 * entries in turn once all are taken.
 */
#include "engine/DetectorMemo.h"

#include "config/ObsSite.h"

#include <cmath>
#include <limits>

namespace {
// The length in the top byte keeps "1" and "1\0" apart; 0 stands for "not packed".
std::uint64_t keyOf(std::string_view coil) {
    const std::size_t n = coil.size();
    // Longer texts get key 0 and are kept as strings, which are compared in full.
    if (n > 7)
        return 0;
    std::uint64_t key = std::uint64_t(n + 1) << 56;
    for (std::size_t i = 0; i < n; ++i)
        key |= std::uint64_t(static_cast<unsigned char>(coil[i])) << (8 * i);
    return key;
}
} // namespace

void DetectorMemo::startSpan(SiteAnswers& entry, const ObsSite& obsSite, double time) {
    entry.site = &obsSite;
    entry.count = 0;
    entry.next = 0;
    const double infinity = std::numeric_limits<double>::infinity();
    double from = -infinity;
    double to = infinity;
    // A span in force holds from its start to its end; one not yet begun until just before
    // its start, one ended from just after its end.
    const auto bound = [&](double start, double end) {
        if (start <= time && time <= end) {
            from = std::max(from, start);
            to = std::min(to, end);
        } else if (time < start) {
            to = std::min(to, std::nextafter(start, -infinity));
        } else if (time > end) {
            from = std::max(from, std::nextafter(end, infinity));
        }
    };
    // Example: time 10, an exception from 5 to 20 and a range from 15 to 30 give a span from 5 to
    // just below 15, where the range begins.
    for (const DetectorException& exception : obsSite.exceptions)
        bound(exception.start, exception.end);
    for (const DetectorRange& range : obsSite.ranges)
        bound(range.start, range.end);
    entry.from = from;
    entry.to = to;
}

const DetectorSpec* DetectorMemo::find(const ObsSite& obsSite, std::string_view coil, double time) {
    // A NaN time fails every span test, so it goes straight to the site.
    if (std::isnan(time))
        return obsSite.findDetector(std::string(coil), time);
    if (sites[last].site != &obsSite) {
        int found = -1;
        for (int i = 0; i < siteCapacity && found < 0; ++i)
            if (sites[i].site == &obsSite)
                found = i;
        if (found < 0) {
            found = nextSite;
            nextSite = (nextSite + 1) % siteCapacity;
            startSpan(sites[found], obsSite, time);
        }
        last = found;
    }
    SiteAnswers& entry = sites[last];
    // Leaving the span may change which exceptions and ranges are in force, so the entry's answers
    // are dropped.
    if (!(entry.from <= time && time <= entry.to))
        startSpan(entry, obsSite, time);

    const std::uint64_t key = keyOf(coil);
    for (int i = 0; i < entry.count; ++i) {
        const Answer& answer = entry.answers[i];
        if (key != 0 ? answer.key == key : answer.key == 0 && answer.coil == coil)
            return answer.detector;
    }

    // A null detector is stored as well, so a coil without a detector also costs only one look-up.
    const DetectorSpec* detector = obsSite.findDetector(std::string(coil), time);
    Answer& answer = entry.answers[entry.count < answerCapacity ? entry.count++ : entry.next];
    // Once all slots are taken, each new answer overwrites the slot that next points at, and next
    // moves on in a cycle.
    if (entry.count == answerCapacity)
        entry.next = (entry.next + 1) % answerCapacity;
    answer.key = key;
    if (key == 0)
        answer.coil = coil;
    answer.detector = detector;
    return detector;
}
