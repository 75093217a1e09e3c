#pragma once
// What a detector or a history event means for a fish. Plain integer codes: they index
// tables (the capture-history code table) and travel through files as numbers.

namespace EventType {
enum Type { H = 0, R = 1, S = 2, T = 3, U = 4, B = 5, N = 6, I = 7 };

// Exactly the upper-case detector letters H R S T U B; anything else (N included) is I.
inline int fromLetter(char c) {
    switch (c) {
    case 'H':
        return H;
    case 'R':
        return R;
    case 'S':
        return S;
    case 'T':
        return T;
    case 'U':
        return U;
    case 'B':
        return B;
    default:
        return I;
    }
}

// The detector letter written to a sites configuration: H R S T U B, else I.
inline char detectorLetter(int type) {
    static const char letters[] = {'H', 'R', 'S', 'T', 'U', 'B'};
    return (type >= 0 && type <= B) ? letters[type] : 'I';
}
} // namespace EventType
