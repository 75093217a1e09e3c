#include "engine/DetectorMemo.h"

#include "config/ObsSite.h"

namespace {
// Coil ids are a few characters: compared in place.
bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
} // namespace

const DetectorSpec* DetectorMemo::find(const ObsSite& obsSite, const std::string& coil,
                                       double time) {
    const std::size_t spans = obsSite.exceptions.size() + obsSite.ranges.size();
    if (spans > 64)
        return obsSite.findDetector(coil, time);
    std::uint64_t mask = 0;
    int bit = 0;
    for (const DetectorException& exception : obsSite.exceptions)
        mask |= std::uint64_t(exception.covers(time)) << bit++;
    for (const DetectorRange& range : obsSite.ranges)
        mask |= std::uint64_t(range.covers(time)) << bit++;

    if (site != &obsSite || inForce != mask) {
        site = &obsSite;
        inForce = mask;
        count = 0;
        next = 0;
    }
    for (int i = 0; i < count; ++i)
        if (sameText(answers[i].coil, coil))
            return answers[i].detector;

    const DetectorSpec* detector = obsSite.findDetector(coil, time);
    Answer& answer = answers[count < capacity ? count++ : next];
    if (count == capacity)
        next = (next + 1) % capacity;
    answer.coil = coil;
    answer.detector = detector;
    return detector;
}
