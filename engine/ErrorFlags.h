#pragma once
// A fixed number of on/off flags, numbered from 0, all clear at construction. Written and
// read as "0"/"1" numbers separated by single blanks.
#include <iosfwd>
#include <vector>

class ErrorFlags {
public:
    explicit ErrorFlags(int count);
    virtual ~ErrorFlags();

    // Flag numbers outside 0 .. count() - 1 are ignored (set) or read as clear (test).
    virtual void set(int i);
    virtual void clearAll();
    // Every flag in order as "1" or "0", single blanks between them.
    virtual void write(std::ostream& out) const;
    // Reads one number per flag while the input lasts: 1 sets the flag, 0 clears it, any
    // other value (or text that is no number) ends the reading. Flags not reached keep their
    // state. Always true here; records built on the flags may refuse a line.
    virtual bool read(std::istream& in);

    bool none() const;
    bool test(int i) const;
    int count() const { return static_cast<int>(flags.size()); }

private:
    std::vector<bool> flags;
};

std::ostream& operator<<(std::ostream& out, const ErrorFlags& flags);
std::istream& operator>>(std::istream& in, ErrorFlags& flags);
