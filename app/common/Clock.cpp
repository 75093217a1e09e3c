/*
 * Holds one replaceable time source in a function-local static; now() reads the system clock while
 * that source is empty.
 */
#include "app/common/Clock.h"

namespace {
std::function<QDateTime()>& source() {
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime Clock::now() {
    return source() ? source()() : QDateTime::currentDateTime();
}

void Clock::set(std::function<QDateTime()> clock) {
    source() = std::move(clock);
}
