/*
 * Defines the shared null event and the short text form of an event used in traces and history
 * printouts.
 */
#include "engine/HistoryEvent.h"

#include "config/Site.h"

#include <ostream>

// Default-constructed, so it equals the member defaults that isNull compares against.
const HistoryEvent HistoryEvent::nullEvent;

namespace {
char stageLetter(int stage) {
    if (stage == Stage::Adult)
        return 'A';
    if (stage == Stage::Juvenile)
        return 'J';
    return 'U';
}

char typeLetter(int type) {
    static const char letters[] = {'H', 'R', 'S', 'T', 'U', 'B', 'N', 'I'};
    return (type >= 0 && type <= EventType::I) ? letters[type] : '?';
}
} // namespace

std::ostream& operator<<(std::ostream& out, const HistoryEvent& event) {
    if (event.isNull())
        return out << "NULL";
    if (event.site)
        out << event.site->code;
    else
        out << "lf";
    return out << '.' << stageLetter(event.stage) << '.' << typeLetter(event.type);
}
