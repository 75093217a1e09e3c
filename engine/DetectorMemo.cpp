#include "engine/DetectorMemo.h"

#include "config/ObsSite.h"

#include <cmath>
#include <cstring>
#include <limits>

std::uint64_t DetectorMemo::keyOf(const std::string& coil) {
    // The length in the top byte keeps "1" and "1\0" apart; 0 stands for "not packed".
    if (coil.size() > 7)
        return 0;
    std::uint64_t key = 0;
    std::memcpy(&key, coil.data(), coil.size());
    return key | (std::uint64_t(coil.size() + 1) << 56);
}

void DetectorMemo::startSpan(const ObsSite& obsSite, double time) {
    site = &obsSite;
    count = 0;
    next = 0;
    const double infinity = std::numeric_limits<double>::infinity();
    from = -infinity;
    to = infinity;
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
    for (const DetectorException& exception : obsSite.exceptions)
        bound(exception.start, exception.end);
    for (const DetectorRange& range : obsSite.ranges)
        bound(range.start, range.end);
}

const DetectorSpec* DetectorMemo::find(const ObsSite& obsSite, const std::string& coil,
                                       double time) {
    if (site != &obsSite || !(from <= time && time <= to)) {
        if (std::isnan(time))
            return obsSite.findDetector(coil, time);
        startSpan(obsSite, time);
    }
    const std::uint64_t key = keyOf(coil);
    for (int i = 0; i < count; ++i) {
        const Answer& answer = answers[i];
        if (key != 0 ? answer.key == key : answer.key == 0 && answer.coil == coil)
            return answer.detector;
    }

    const DetectorSpec* detector = obsSite.findDetector(coil, time);
    Answer& answer = answers[count < capacity ? count++ : next];
    if (count == capacity)
        next = (next + 1) % capacity;
    answer.key = key;
    if (key == 0)
        answer.coil = coil;
    answer.detector = detector;
    return detector;
}
