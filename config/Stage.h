#pragma once
// Life stage of a detector, a site or an event.

namespace Stage {
enum Code { Adult = 0, Juvenile = 1, Unknown = 2 };

inline int fromLetter(char c) {
    if (c == 'A' || c == 'a')
        return Adult;
    if (c == 'J' || c == 'j')
        return Juvenile;
    return Unknown;
}

// Letter written for a stage; '?' for a value outside the three codes.
inline char letter(int stage) {
    switch (stage) {
    case Adult:
        return 'A';
    case Juvenile:
        return 'J';
    case Unknown:
        return 'U';
    default:
        return '?';
    }
}
} // namespace Stage

// "adult", "juvenile", or "unknown" for any other value.
inline const char* stageName(int stage) {
    switch (stage) {
    case Stage::Adult:
        return "adult";
    case Stage::Juvenile:
        return "juvenile";
    default:
        return "unknown";
    }
}
